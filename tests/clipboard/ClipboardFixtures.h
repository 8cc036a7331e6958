/*
 * Implements the album, document, timeline, designer and spread interfaces with known values, so
 * that a test can compare what a payload took with what it was given. Where a getter reads a
 * public field, a test may change the field at any time and the next call returns the new value;
 * the other getters return constants. Raw pointers handed in are not owned, so the test keeps
 * those objects alive. ArchivedTestTextFrame is different in that it writes its text to an archive
 * and can be rebuilt from it, which lets it travel in TestSpread's list of frames.
 */
#pragma once
// Small stand-ins for the album, image-library and designer objects the payload reads.
#include <ArchiveInspection.h>
#include <clipboard/AlbumManagerInterface.h>
#include <clipboard/DesignerFrameInterface.h>
#include <clipboard/DesignerImageFrameInterface.h>
#include <clipboard/SpreadElementInterface.h>
#include <clipboard/TimelineElementInterface.h>

#include <foundation/ImageResourceInterface.h>
#include <foundation/ProjectContext.h>
#include <foundation/TextFrameInterface.h>
#include <platform/KeyedArchive.h>
#include <templates/LayoutFrame.h>

#include <QHash>
#include <QMap>

#include <functional>

// The two sizes are stored in different units: albumSize in pixels and outputSize in inches. Their
// getters therefore convert in opposite directions, both through dpi, and a test that changes dpi
// changes one result of each.
struct TestAlbum : AlbumManagerInterface
{
    bool with3to2 = true;
    bool withoutSquares = false;
    QSizeF albumSize{3000, 2000};
    QSizeF outputSize{12, 8};
    qint64 dpi = 300;
    bool innerBleed = true;
    bool matted = false;
    double borderValue = 0.5;
    qint32 borderType = 2;
    QColor borderColor{10, 20, 30};

    bool useTemplatesWith3to2FramesRatio() const override { return with3to2; }
    bool useTemplatesWithoutSquareFrames() const override { return withoutSquares; }
    QSizeF albumSizeInInches(bool inInches) const override
    {
        // 3000 x 2000 at 300 dpi gives 10 x 6.67 inches. The division is in floating point, so
        // nothing is cut off, but dpi must not be zero.
        return inInches ? albumSize / dpi : albumSize;
    }
    QSizeF outputSizeInInches(bool inInches) const override
    {
        // 12 x 8 inches at 300 dpi gives 3600 x 2400 pixels, which differs from albumSize, so a
        // mix-up of the two sizes shows.
        return inInches ? outputSize : outputSize * dpi;
    }
    qint64 outputDpi() const override { return dpi; }
    bool innerBleedIsNonZero() const override { return innerBleed; }
    bool isMattedAlbum() const override { return matted; }
    double defaultFrameBorderValue() const override { return borderValue; }
    qint32 defaultFrameBorderType() const override { return borderType; }
    QColor defaultFrameBorderColor() const override { return borderColor; }
};

struct TestDocument : ProjectContext
{
    QUrl url;
    QStringList libraries;

    QString projectUUID() const override { return QStringLiteral("PROJECT-UUID"); }
    QStringList arrayLibrariesNames() const override { return libraries; }
    QUrl fileURL() const override { return url; }
    // The path is derived from url, so setting url is enough to keep both in step. It is empty
    // while url is empty or does not name a local file.
    QString fullPathOnDisk() const override { return url.toLocalFile(); }
    QObject *projectWindow() const override { return nullptr; }
};

// The ordinary and the square variants of offset and zoom hold different numbers, such as 1.1 and
// 1.2 for the zoom. A payload that reads the wrong one of a pair can be told from a correct one.
struct TestTimelineElement : TimelineElementInterface
{
    QString uuid = QStringLiteral("IMG-1");
    qint64 spread = 3;
    qint64 indexInSpread = 1;
    QPointF offset{0.1, -0.25};
    QPointF squareOffset{0.3, 0.7};
    double zoom = 1.1;
    double squareZoom = 1.2;
    double angle = 0.1;
    double imageOpacity = 0.9;
    qint32 flip = 1;
    qint32 unit = 2;
    qint32 stroke = 1;
    QColor color{200, 100, 50};
    double width = 1.5;
    bool forced = false;
    bool landscape = true;

    QString imageUUID() const override { return uuid; }
    qint64 spreadIndex() const override { return spread; }
    qint64 realIndexInSpread() const override { return indexInSpread; }
    QPointF originOffset() const override { return offset; }
    QPointF originOffsetForSquare() const override { return squareOffset; }
    double zoomScale() const override { return zoom; }
    double zoomScaleForSquare() const override { return squareZoom; }
    double rotateAngle() const override { return angle; }
    double opacity() const override { return imageOpacity; }
    qint32 flipType() const override { return flip; }
    qint32 storedUnitType() const override { return unit; }
    qint32 strokeType() const override { return stroke; }
    QColor strokeColor() const override { return color; }
    double strokeWidth() const override { return width; }
    bool hasForcedOrientation() const override { return forced; }
    bool isLandscape() const override { return landscape; }
};

// The orientation is a constant and is not worked out from the size. The two agree, as 1000 x 1500
// is upright; keep them so when changing either.
struct TestImageResource : ImageResourceInterface
{
    QString uuid() const override { return QStringLiteral("BROWSER-IMG"); }
    QString pathToOriginalFile() const override { return QStringLiteral("/photos/beach.jpg"); }
    bool isLandscape() const override { return false; }
    QStringList faceFrames() const override { return {}; }
    QSizeF bigImageSize() const override { return {1000, 1500}; }
};

// The numbers differ from the defaults of TestTimelineElement, for example zoom 1.75 against 1.1,
// so a test can tell which source a value came from.
struct TestDesignerImageFrame : DesignerImageFrameInterface
{
    QString uuid() const override { return QStringLiteral("DESIGNER-IMG"); }
    QPointF originOffset() const override { return {0.2, 0.4}; }
    double zoomScale() const override { return 1.75; }
    double rotateAngle() const override { return -0.3; }
    qint32 flipType() const override { return 2; }
    bool isLandscape() const override { return true; }
};

struct TestDesignerFrame : DesignerFrameInterface
{
    // Null means a frame without a picture. The pointer is not owned, so the image frame must
    // outlive this object's use.
    const DesignerImageFrameInterface *image = nullptr;
    LayoutFrame layoutFrame;
    QRectF rect{120, 80, 300, 200};

    qint64 index() const override { return 4; }
    QRectF frame() const override { return rect; }
    const DesignerImageFrameInterface *imageFrame() const override { return image; }
    qint32 strokeUnitType() const override { return 0; }
    QColor strokeColor() const override { return QColor(1, 2, 3); }
    double strokeWidth() const override { return 0.125; }
    double opacity() const override { return 0.5; }
    // Never null, unlike imageFrame(). The address is that of a member and is valid as long as
    // this frame lives.
    const LayoutFrame *originalLayoutFrame() const override { return &layoutFrame; }
    bool imageHasForcedOrientation() const override { return true; }
};

// The setters do nothing, so the getters give the same answers whatever is called: after
// setIsBold(true), isBold() still returns false.
struct TestTextFrame : TextFrameInterface
{
    QRectF frame() const override { return {10, 20, 200, 40}; }
    qint64 index() const override { return 7; }
    // The accented letters make a loss in text encoding visible.
    QString text() const override { return QStringLiteral("Été à Lisbonne"); }
    QString fontName() const override { return QStringLiteral("DejaVu Serif"); }
    QFont textFont() const override
    {
        // The font carries the family and size alone; bold, italic and underline are reported by
        // their own getters. Family and size are repeated in fontName() and textFontSize(), so
        // change them together.
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPointSizeF(18.5);
        return font;
    }
    QColor colorOfText() const override { return QColor(255, 0, 128); }
    double textFontSize() const override { return 18.5; }
    qint64 textFontKerling() const override { return -2; }
    bool isUnderlined() const override { return true; }
    bool isBold() const override { return false; }
    bool isItalic() const override { return true; }
    double additionalFontScale() const override { return 1.1; }
    void setTextFontSize(double) override {}
    void setTextFont(const QFont &) override {}
    void setIsBold(bool) override {}
    void setIsItalic(bool) override {}
    void recalculateTexSize() override {}
};

/// The designer's text frame in its own archived form, as the designer registers it.
class ArchivedTestTextFrame : public Archivable
{
public:
    static constexpr const char *kClassName = "DVTextFrame";
    explicit ArchivedTestTextFrame(QString text)
        : m_text(std::move(text))
    {
    }
    // Reads the same key that encodeWithCoder() writes. The two must change together, or the text
    // is lost on the way through the archive.
    explicit ArchivedTestTextFrame(KeyedUnarchiver &coder)
        : m_text(coder.decodeString(QStringLiteral("text")))
    {
    }
    QString text() const { return m_text; }
    QString archiveClassName() const override { return QString::fromLatin1(kClassName); }
    void encodeWithCoder(KeyedArchiver &coder) const override
    {
        coder.encodeString(QStringLiteral("text"), m_text);
    }
    static ArchiveFactory archiveFactory()
    {
        // The function captures nothing, so it can be stored and called at any later time. Each
        // call builds a new object from the coder it is given.
        return [](KeyedUnarchiver &coder) -> ArchivablePtr {
            return std::make_shared<ArchivedTestTextFrame>(coder);
        };
    }

private:
    QString m_text;
};

struct TestSpread : SpreadElementInterface
{
    qint64 spreadIndex = 3;
    // Null by default, which is a spread without an original layout. The pointer is shared, so the
    // payload may end up with the very object the test holds.
    TemplateLayoutPtr layout;
    qint32 side = 1;
    qint32 alignment = 0;
    QColor left{255, 255, 255};
    QColor right{0, 0, 0};
    // 0.1 has no exact binary form, and a decoded payload holds it in single precision. After
    // decoding, compare with a tolerance or with the float value.
    double gap = 0.1;
    qint32 gapUnit = 0;
    qint64 filterMode = 5;
    QList<ArchivablePtr> frames;

    qint64 index() const override { return spreadIndex; }
    TemplateLayoutPtr originalLayout() const override { return layout; }
    // The side is kept as a raw number and converted on each call, so a test can put in any number
    // and see what the conversion makes of it.
    PageSide pageSide() const override { return pageSideFromValue(side); }
    qint32 backgroundFrameAlignment() const override { return alignment; }
    QColor leftPageColor() const override { return left; }
    QColor rightPageColor() const override { return right; }
    double templateLayoutGapDistance() const override { return gap; }
    qint32 templateLayoutGapUnitType() const override { return gapUnit; }
    qint64 templatePickedFilterMode() const override { return filterMode; }
    QList<ArchivablePtr> pasteboardTextFrames() const override { return frames; }
};
