#pragma once
#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

/// A template library as a person writes it: page and spread layouts given as nested rows and
/// columns of frame shapes, turned into frame rectangles and into the library description the
/// library writer takes.
///
/// Layout expressions:
///   frame   3:2   2:3   1:1   4:3 ...   (width:height; "*" after it marks a priority frame)
///   row(a, b, ...)   children side by side      col(a, b, ...)   children stacked
/// In "exact" fit every frame keeps its shape and the block is centred (or aligned) in its box;
/// in "fill" fit the block fills its box and the frames stretch, gaps kept. Boxes are the page
/// (or the spread) less the margin, or the whole page with "bleed". Every gap between
/// neighbouring frames is the library's gap.
namespace LibraryDesign {

struct DesignedFrame
{
    QRectF rect;
    bool isPriority = false;
    /// 'h', 'v' or 's', from the rectangle.
    char letter = 'h';
};

struct DesignedLayout
{
    QString id;
    /// 0 for a spread layout, 1..26 for a page layout of category "A".."Z".
    int category = 0;
    /// With a background layout the first frame is the background (not counted in the
    /// expanded contents).
    QList<DesignedFrame> frames;
    bool isFullSpread = false;
    bool isFullBleed = false;
    bool hasBackground = false;

    /// The image frames (the background left out).
    QList<DesignedFrame> imageFrames() const;
    /// Two characters per image frame: the letter, then '*' or a blank.
    QString expandedString() const;
    /// Counted name ('2h1v').
    QString nameString() const;
};

struct DesignedLibrary
{
    QString name;
    QString sourceFileName;
    QString libraryId;
    QString displayName;
    QString shortDisplayName;
    QString authorName;
    QString authorEmail;
    QString authorWebsite;
    QString authorMetadata;
    QSizeF pageSize;
    /// In 300-per-inch units, as the fitting and gap formulas read it.
    QSizeF physicalSpreadSize;
    /// Inches.
    double gapWidth = 0;
    QList<double> edgeMargins;
    bool hidden = false;
    bool albumTypeDependent = false;
    /// The rule set's JSON text, keys in the order written.
    QString rulesetText;
    QList<DesignedLayout> spreadLayouts;
    QList<DesignedLayout> pageLayouts;

    QSizeF spreadSize() const { return QSizeF(pageSize.width() * 2, pageSize.height()); }
    /// The gap in template units.
    double gapInTemplateUnits() const;
};

/// Reads a library design (JSON) and lays out every layout. std::nullopt with the reasons in
/// *errors when the design cannot be read or a layout cannot be made.
std::optional<DesignedLibrary> designLibrary(const QByteArray &designJson,
                                             const QString &sourceFileName, QStringList *errors);

/// What a designed library must hold: frames inside their page or spread, no overlaps, the
/// library's gap between every pair of neighbours and no frames closer than it, frame letters as
/// the shapes were written, a spread layout for every mix of landscape and portrait frames from
/// one to eight images, page layouts of one to four images, rule-set keys naming categories that
/// exist. Returns the faults found (empty when there are none).
QStringList checkLibrary(const DesignedLibrary &library);

/// The description `DBLibraryWrapper::createLibraryAtPath` writes.
QVariantMap libraryDescription(const DesignedLibrary &library);

} // namespace LibraryDesign
