#pragma once
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

struct FVError;

/// One template of a fixture library, in the words of the library description.
struct FixtureTemplate
{
    qint64 number = 1;
    /// Expanded contents, two characters per frame ('v h*h ').
    QString expanded;
    /// Frame rectangles in template units, in placement order.
    QList<QRectF> frames;
    /// 0 spread layout, 1-26 page category "A"-"Z".
    qint64 category = 0;
    bool fullSpread = false;
    bool fullBleed = false;
    bool is3to2 = false;
    qint64 backgroundFrameType = 0;
    /// "SpreadUUID"; empty leaves the key out.
    QString uuid;
    QString fileName = QStringLiteral("design.indd");
    /// "displayName"; empty leaves the key out.
    QString displayName;
    std::optional<qint64> flipedHorizontal;
    std::optional<qint64> flipedVertical;
    bool isFliped = false;
    /// Frame connection of every frame (stored as "FrameConnection").
    qint64 connection = 0;
};

/// Builds library descriptions for the library writer and writes small fixture libraries.
class LibraryDescriptionBuilder
{
public:
    LibraryDescriptionBuilder &setSpreadSize(const QSizeF &size);
    LibraryDescriptionBuilder &setPhysicalSpreadSize(const QSizeF &size);
    LibraryDescriptionBuilder &setLibraryId(const QString &libraryId);
    LibraryDescriptionBuilder &setRuleset(const QString &rulesetJson);
    LibraryDescriptionBuilder &setLibraryProperty(const QString &key, const QVariant &value);
    LibraryDescriptionBuilder &addSpreadTemplate(const FixtureTemplate &fixture);
    LibraryDescriptionBuilder &addPageTemplate(const FixtureTemplate &fixture);
    LibraryDescriptionBuilder &addSourceFile(const QString &fileName);

    /// The counted name of an expanded contents ('v h h ' -> '2h1v').
    static QString nameOf(const QString &expanded);
    /// The template description of one fixture template.
    static QVariantMap templateDescription(const FixtureTemplate &fixture);

    QVariantMap description() const;
    /// Writes the library with the real writer; false with *error on failure.
    bool write(const QString &path, FVError *error = nullptr) const;

private:
    QSizeF m_spreadSize{2048, 1024};
    QSizeF m_physicalSpreadSize{20, 10};
    QString m_libraryId = QStringLiteral("fixture-library");
    QString m_ruleset;
    QVariantMap m_libraryProperties;
    QStringList m_sourceFiles{QStringLiteral("design.indd")};
    QVariantList m_spreadTemplates;
    QVariantList m_pageTemplates;
};
