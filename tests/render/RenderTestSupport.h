#pragma once
#include <album/AlbumDocument.h>
#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <render/FVSpreadRendererDelegate.h>
#include <render/FVSpreadRendererSettings.h>
#include <render/RenderImageLibrary.h>

#include <platform/FVError.h>

#include <QColor>
#include <QFileInfo>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *stream)
{
    *stream << '"' << text.toStdString() << '"';
}

/// The colours of the test pictures: a grid of two rows and four columns, each cell one colour,
/// so that a probe tells which part of a picture lies at a point.
namespace GridPicture {
inline const QList<QColor> &cellColors()
{
    static const QList<QColor> colors = {
        QColor(230, 20, 20),  QColor(20, 200, 20),  QColor(20, 20, 230),  QColor(240, 230, 20),
        QColor(230, 20, 230), QColor(20, 220, 230), QColor(10, 10, 10),   QColor(250, 140, 10),
    };
    return colors;
}
/// The cell of the grid at (u, v), fractions of the width and height from the top left.
inline int cellAt(double u, double v)
{
    const int column = std::clamp(int(u * 4.0), 0, 3);
    const int row = v < 0.5 ? 0 : 1;
    return row * 4 + column;
}
} // namespace GridPicture

/// The page colour of the fixtures (no picture uses it).
inline QColor fixturePageColor()
{
    return QColor(255, 255, 255);
}

/// An image of the library copy with its original (and cached version).
inline RenderImageEntry imageEntry(const QString &uuid, const QString &original,
                                   const QString &bigImage = QString())
{
    return RenderImageEntry{uuid, uuid, QFileInfo(original).suffix(), original, bigImage, {}};
}

/// Writes a grid picture of the size; `format` "jpg", "png" or "tif". With `adobeRGB` the file
/// carries the Adobe RGB profile (its pixels are the same numbers). False when it fails.
bool writeGridPicture(const QString &path, const QSize &size, bool adobeRGB = false);
/// A picture split down the middle: left half `left`, right half `right`.
bool writeSplitPicture(const QString &path, const QSize &size, const QColor &left,
                       const QColor &right);
/// Sets the EXIF orientation tag with ExifTool.
bool setExifOrientation(const QString &path, int orientation);

/// The index of the nearest of the colours, or -1 when none lies within `tolerance` on every
/// channel.
int nearestColor(const QColor &color, const QList<QColor> &palette, int tolerance = 60);
/// The colour of the decoded image at (x, y) from the top left, averaged over a 3 x 3 patch.
QColor probe(const QImage &image, int x, int y);

/// What ExifTool reads from a file (its JSON output, numbers as numbers); empty when it fails.
QJsonObject exiftoolTags(const QString &path, const QStringList &tags);
/// vips opens the file and reads all its pixels.
bool vipsReads(const QString &path);
/// Decoded by Qt with its colour space.
QImage readImage(const QString &path);

/// A layout frame in template units with an identifier.
struct FixtureFrame
{
    QRectF rect;
    qint64 layoutOrder = 0;
    QString frameID;
};

/// The project document as the album sees it: an album of its own, nothing else.
class RenderTestDocument final : public AlbumDocument
{
public:
    explicit RenderTestDocument(const QVariantMap &specification);
    ~RenderTestDocument() override;

    QString projectUUID() const override { return QStringLiteral("render-test"); }
    QStringList arrayLibrariesNames() const override { return {}; }
    QUrl fileURL() const override { return {}; }
    QString fullPathOnDisk() const override { return {}; }
    QObject *projectWindow() const override { return nullptr; }
    AlbumManager *albumManager() const override { return album.get(); }
    const AlbumImageLookup *imageLookup() const override { return nullptr; }
    TemplatesManager *layoutsManager() const override { return nullptr; }
    DBLibraryWrapper *projectLibraryWrapper() const override { return nullptr; }
    UndoManager *undoManager() const override { return nullptr; }
    AlbumProjectWindow *albumProjectWindow() const override { return nullptr; }

    /// A spread at `index` with the layout (template units 2400 x 1200, 24 x 12 in), fitted to
    /// the album; one timeline element per frame showing `images` in order.
    SpreadElementPtr addSpread(qint64 index, PageSide pageSide, const QList<FixtureFrame> &frames,
                               const QStringList &images,
                               const std::optional<QStringList> &matIds = std::nullopt);

    /// The album's values for the renderers, the counts of this document's spreads (which
    /// stand outside the album's own list, so that nothing chooses their layouts again).
    FVRenderAlbumValues albumValues() const;

    AlbumManagerPtr album;
    QList<SpreadElementPtr> spreads;
};

/// A print album of 16 x 8 in spreads at 100 dpi with a bleed of 0.13 x 0.125 in and an
/// inside bleed of 0.25 in on two-page spreads: output 1676 x 825 pixels, the fold at 838.
QVariantMap printSpecification();
/// A matted album of 16 x 8 in spreads at 100 dpi with spread labels, mat identifiers,
/// individual images with a bleed of 0.1 in, and a file-name scheme.
QVariantMap mattedSpecification();
/// The file-name scheme of the matted album.
QString mattedFileNameScheme();

/// The settings the export driver gives a print renderer of the album.
FVSpreadRendererSettings printSettings(const RenderTestDocument &document,
                                       std::shared_ptr<const RenderImageLibrary> images);
/// The export size of a spread: the album's output size in pixels.
QSizeF exportSizeOf(const AlbumManager &album);

/// Records what renderers report.
class RecordingRendererDelegate final : public FVSpreadRendererDelegate
{
public:
    void imageRenderingFinished(FVSpreadRenderer *) override { ++finished; }
    void finishExporting() override { ++exportsFinished; }
    void renderFailed(FVSpreadRenderer *, const FVError &error) override { failures.append(error); }

    int finished = 0;
    int exportsFinished = 0;
    QList<FVError> failures;
};
