#pragma once
// Writes IDML packages (zip archives of XML parts) for tests, benchmarks and the
// folvara_make_idml tool: every part the importer reads, from small descriptions, and raw
// zip entries for packages that break the rules on purpose.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace IDMLFixture {

/// A "Rectangle" (or, in `textFrames`, a "TextFrame") page item.
struct Frame
{
    QString self;
    QString itemTransform = QStringLiteral("1 0 0 1 0 0");
    QList<QString> anchors; ///< "x y" texts of the path points
    /// Further attributes, written as given (FillColor, StrokeType, ParentStory, ...).
    QList<std::pair<QString, QString>> attributes;
    QStringList imageLinks; ///< one "Image" with a "Link" per entry
    QList<Frame> nested;    ///< "Rectangle" children

    /// A frame of w x h at (x, y) in a spread's own coordinates (origin at its centre).
    static Frame box(const QString &self, double x, double y, double w, double h);
    /// The same at (x, y) from the top left corner of a spread of the given size.
    static Frame onSpread(const QString &self, const QRectF &rect, const QSizeF &spreadSize);
    Frame &with(const QString &name, const QString &value);
};

struct Group
{
    QString self;
    QString itemTransform = QStringLiteral("1 0 0 1 0 0");
    QList<Frame> rectangles;
    QList<Frame> textFrames;
    QList<Group> groups;
};

struct Page
{
    QString self;
    std::optional<QString> geometricBounds = QStringLiteral("0 0 800 600");
    std::optional<qint64> number;
    std::optional<QString> appliedMaster;
};

/// A spread, or a master spread when it lies in `Package::masters`.
struct Spread
{
    QString self;
    QList<Page> pages;
    QList<Frame> rectangles;
    QList<Frame> textFrames;
    QList<Group> groups;
    QList<std::pair<QString, QString>> attributes; ///< Name, NamePrefix, BaseName, ...
};

struct Color
{
    QString self;
    QString space;
    QString colorValue;
};

struct Style
{
    QString self;
    std::optional<QString> strokeType;
    std::optional<QString> strokeColor;
    std::optional<QString> strokeWeight;
};

/// Paragraphs of character ranges of "Content" texts.
using Story = QList<QList<QStringList>>;

struct Package
{
    std::optional<QString> pageWidth = QStringLiteral("600");
    std::optional<QString> pageHeight = QStringLiteral("800");
    std::optional<QString> facingPages;
    QList<Spread> spreads;
    QList<Spread> masters;
    /// Tag name (after "XMLTag/") and the tagged item's identifier, when given.
    QList<std::pair<QString, std::optional<QString>>> tags;
    QMap<QString, Story> stories;
    QList<Color> colors;
    QList<Style> styles;
    int styleGroups = 1;
    /// Parts written as given, replacing generated ones of the same name.
    QMap<QString, QByteArray> rawParts;
    bool writeGraphic = true;
    bool writeStyles = true;
    bool writePreferences = true;
};

/// One zip entry, written as given.
struct ZipEntry
{
    QString name;
    QByteArray bytes;
    bool deflate = true;
    /// Unix file mode stored in the entry's attributes (a link is 0120777).
    std::optional<quint32> unixMode;
};

/// The parts of a package, by name inside the package.
QMap<QString, QByteArray> packageParts(const Package &package);
/// The package's parts as zip entries, "mimetype" first and stored.
QList<ZipEntry> packageEntries(const Package &package);
bool writeZip(const QString &path, const QList<ZipEntry> &entries, QString *error = nullptr);
bool writePackage(const QString &path, const Package &package, QString *error = nullptr);

/// A designed album: `spreadCount` spreads of picture frames (some tagged for page use, some
/// priority frames), facing pages or one page per spread, and with `frameIds` a small text
/// frame on each picture frame naming it, plus a "Mat ID: " text on each spread.
Package syntheticAlbum(int spreadCount, bool facingPages, bool frameIds,
                       const QSizeF &pageSize = QSizeF(600, 800));

} // namespace IDMLFixture
