/*
 * Builds a project with real photographs on disk and opens a window whose right panel is the real
 * inspector. The constructor runs in a fixed order: draw the photographs, tag them, build their
 * versions, import their metadata, then open the window. Tests then make a selection map as a
 * timeline or browser would, send it with post() and wait for the preview picture. Image files and
 * resources live in the fixture's temporary folder, and setup failures are reported as non-fatal
 * expectations, so construction carries on after them.
 */
#include "InspectorWindowFixture.h"

#include <projectwindow/inspector/PreviewSuperview.h>

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <foundation/DefaultsCenter.h>
#include <platform/UserDefaults.h>
#include <images/EXIFImporter.h>
#include <images/ImageVersionBuilder.h>
#include <images/ImageVersionLoader.h>
#include <images/ImagesManager.h>
#include <platform/NotificationCenter.h>
#include <ui/controls/OpenPageImageView.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace InspectorTest {

namespace {

// Draws a vertical gradient, lines at the thirds and a disc off centre. The disc breaks the
// symmetry, so a mirrored, turned or shifted picture looks different from the source.
void writeInspectorPhoto(const QString &path, const QSize &size, const QColor &tint)
{
    QImage photo(size, QImage::Format_RGB32);
    QPainter painter(&photo);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, tint.lighter(160));
    sky.setColorAt(1, tint.darker(140));
    // A QImage made from a size has undefined pixels, so this fill has to cover the whole picture
    // before anything else is drawn.
    painter.fillRect(photo.rect(), sky);
    painter.setPen(QPen(Qt::white, size.width() / 120.0));
    // For a width of 1500 the vertical lines fall at 500 and 1000.
    for (int k = 1; k < 3; ++k) {
        painter.drawLine(QPointF(size.width() * k / 3.0, 0), QPointF(size.width() * k / 3.0, size.height()));
        painter.drawLine(QPointF(0, size.height() * k / 3.0), QPointF(size.width(), size.height() * k / 3.0));
    }
    painter.setBrush(QColor(250, 220, 80));
    painter.drawEllipse(QPointF(size.width() * 0.3, size.height() * 0.35), size.height() * 0.12,
                        size.height() * 0.12);
    painter.end();
    EXPECT_TRUE(photo.save(path, "JPEG", 90)) << path.toStdString();
}

// The camera's own tags, written by ExifTool as a camera would: one run for all the photos
// (each run starts a Perl interpreter, which a loaded machine takes seconds for).
void writeCameraTags(const QStringList &paths)
{
    // Without paths there is nothing to tag, and starting the tool would only end in a failed
    // expectation.
    if (paths.isEmpty())
        return;
    // Blocks until the tool ends. If it cannot be started the result is negative, so a machine
    // without ExifTool fails the expectation below rather than skipping the tags silently. The
    // overwrite option stops the tool from leaving backup copies beside the photographs.
    const int code = QProcess::execute(
        QStringLiteral("exiftool"),
        QStringList{QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                    QStringLiteral("-Make=Camera Co"), QStringLiteral("-Model=X100"),
                    QStringLiteral("-DateTimeOriginal=2016:07:04 10:15:30"),
                    QStringLiteral("-ISO=200")}
            + paths);
    EXPECT_EQ(code, 0) << "exiftool";
}

} // namespace

InspectorWindowFixture::InspectorWindowFixture(int realImages, bool openWindow)
    : window(3, 3, 2)
{
    const QString resources = photos.filePath(QStringLiteral("resources"));
    QDir().mkpath(resources);
    window.document.setResourcesPath(resources);
    ImagesManager *images = window.document.imagesManager();
    const QColor tints[] = {QColor(70, 130, 200), QColor(200, 120, 90), QColor(120, 170, 90),
                            QColor(150, 90, 200), QColor(90, 160, 160)};
    QList<ExifBatchItem> batch;
    QList<int> real;
    for (int i = 0; i < realImages; ++i)
        real.append(i);
    real.append(9); // the first image not placed yet
    QList<ImageResourcePtr> photographed;
    QStringList paths;
    for (const int i : real) {
        // An index without an image in the project gives null and is skipped, so asking for more
        // photographs than there are images does no harm.
        const ImageResourcePtr image =
            images->dictImageResources().value(QStringLiteral("image-%1").arg(i));
        if (!image)
            continue;
        // Multiples of three become portrait and the rest landscape: images 0, 3, 6 and 9 are 1000
        // by 1500, while 1, 2 and 4 are 1500 by 1000. A change here alters which shapes the tests
        // meet.
        const QSize size = i % 3 ? QSize(1500, 1000) : QSize(1000, 1500);
        const QString path = photos.filePath(QStringLiteral("IMG_%1.jpg").arg(i));
        writeInspectorPhoto(path, size, tints[i % 5]);
        // The image must point at its file and resource folder before versionJob() is called
        // further down, since the job is made from the image.
        image->setPathToOriginalFile(path);
        image->setName(QStringLiteral("IMG_%1").arg(i));
        image->setOriginalExtension(QStringLiteral("jpg"));
        image->setPathToResourceFolder(QDir(resources).filePath(image->uuid()));
        image->setOriginalImageSize(QSizeF(size));
        photographed.append(image);
        paths.append(path);
        batch.append({image->uuid(), image->name(), path});
    }
    // Must come after all the files are saved and before versions and metadata are read from them,
    // as the tool rewrites the files in place.
    writeCameraTags(paths);
    for (const ImageResourcePtr &image : std::as_const(photographed)) {
        // The versions as an import builds them; the inspector shows no faces, and looking for
        // them took most of the fixture's time.
        image->beginVersionBuild();
        // The job is a local object, so switching off face detection affects this build alone. The
        // build runs synchronously here, and its result is applied before the next image starts.
        ImageVersionJob job = image->versionJob();
        job.detectFaces = false;
        EXPECT_EQ(image->applyVersionResult(ImageVersionBuilder::build(job)), 0)
            << image->pathToOriginalFile().toStdString();
    }
    // The checked metadata fields come from the program's resource, as at launch.
    DefaultsCenter launch(UserDefaults::standardUserDefaults());
    // `launch` lives until the constructor returns, so it is present during this import and during
    // open() when that is called from here.
    if (!batch.isEmpty())
        EXIFImporter::sharedInstance().launchProcessWithArrayOfImages(batch, resources, false);
    if (openWindow)
        open();
}

InspectorWindowFixture::~InspectorWindowFixture() = default;

void InspectorWindowFixture::open(const QSize &size)
{
    ProjectWindowPanels panels = window.panels.factories();
    // Replaces just the right panel's factory. The lambda reads `parts` when the panel is made,
    // which is why changes to it must come before open(). The panel gets the recording actions
    // before anyone else sees it, and `inspector` is a plain pointer that does not own it.
    panels.rightPanel = [this](QWidget *parent) {
        auto *panel = new RightPanelSuperview(parts, parent);
        panel->setActions(&actions);
        inspector = panel;
        return panel;
    };
    window.window = std::make_unique<FVProjectWindow>(std::move(panels));
    FVProjectWindow *w = window.window.get();
    // The lambda reads the fixture's clock on each call, so a test can move time after the window
    // is open.
    w->setClock([this] { return window.clock; });
    // Document and window are linked in both directions before customInit() runs, so
    // initialisation already finds a project.
    window.document.setDocwindow(w);
    w->setDocument(&window.document);
    w->customInit();
    w->resize(size);
    w->becomeKeyWindow();
    w->makeKeyAndOrderFront();
    // The layout calls below follow the wait, so they run on a window that is on screen with its
    // final size.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    w->windowDidEndLiveResize();
    w->restoreProjectSettings();
    w->adjustContextViewFrame();
    w->updateSubviews();
}

AlbumManager *InspectorWindowFixture::album() const
{
    return window.document.albumManager();
}

PreviewSuperview *InspectorWindowFixture::preview() const
{
    // Null until the right panel has been created, so a fixture built without a window must call
    // open() first.
    return inspector ? inspector->previewView() : nullptr;
}

TimelineElementPtr InspectorWindowFixture::element(qint64 index) const
{
    return album()->arrayTimelineElements().value(index);
}

ImageResourcePtr InspectorWindowFixture::image(const QString &uuid) const
{
    return window.document.imagesManager()->dictImageResources().value(uuid);
}

QVariantMap InspectorWindowFixture::timelineSelection(qint64 index) const
{
    // The index must name an existing element, because the result of element() is used without a
    // null check.
    const TimelineElementPtr e = element(index);
    QVariantMap info{{QStringLiteral("uuid"), e->uuid()},
                     {QStringLiteral("selected_in_ib"), false},
                     {QStringLiteral("spread_position"), e->spreadIndex()}};
    const QList<SpreadElementPtr> &spreads = album()->spreadsForCurrentPublishingDestination();
    const SpreadElementPtr spread = e->spreadIndex() >= 0 ? spreads.value(e->spreadIndex()) : nullptr;
    const qint64 slot = e->realIndexInSpread();
    // Looks the element's slot up in one layout. A missing layout or a slot outside its frames
    // gives null: slot 2 in a layout of two frames has no frame.
    auto frameAt = [slot](const TemplateLayoutPtr &layout) -> LayoutFramePtr {
        if (!layout || slot < 0 || slot >= layout->arrayFrames().size())
            return {};
        return layout->arrayFrames().at(slot);
    };
    LayoutFramePtr fitted = spread ? frameAt(spread->layout()) : nullptr;
    LayoutFramePtr bleed = spread ? frameAt(spread->layoutBleed()) : nullptr;
    LayoutFramePtr original = spread ? frameAt(spread->originalLayout()) : nullptr;
    // Without a fitted frame all three entries share one 512 by 341 frame, about the 3:2 shape of
    // the landscape photographs. A bleed or original frame found on its own is dropped, so the
    // three stay consistent.
    if (!fitted) {
        auto own = std::make_shared<LayoutFrame>();
        own->setFrame(QRectF(0, 0, 512, 341));
        fitted = bleed = original = own;
    }
    info.insert(QStringLiteral("layoutFrameNoBleed"), QVariant::fromValue(fitted));
    // A layout that lacks only its bleed or original frame falls back to the fitted one, so none
    // of the three entries holds a null frame.
    info.insert(QStringLiteral("layoutFrameBleed"), QVariant::fromValue(bleed ? bleed : fitted));
    info.insert(QStringLiteral("layoutFrameOriginal"), QVariant::fromValue(original ? original : fitted));
    return info;
}

QVariantMap InspectorWindowFixture::browserSelection(const QString &imageUUID) const
{
    // A browser image has no slot, so one new frame serves as both fitted and bleed. The map
    // leaves out the spread position and the original frame, which a timeline selection does
    // carry.
    auto frame = std::make_shared<LayoutFrame>();
    frame->setFrame(QRectF(0, 0, 512, 341));
    return {{QStringLiteral("uuid"), imageUUID},
            {QStringLiteral("selected_in_ib"), true},
            {QStringLiteral("layoutFrameNoBleed"), QVariant::fromValue(LayoutFramePtr(frame))},
            {QStringLiteral("layoutFrameBleed"), QVariant::fromValue(LayoutFramePtr(frame))}};
}

void InspectorWindowFixture::post(const QVariantMap &info) const
{
    // The document's address goes with the notification, so it must be the same document the
    // window was given in open().
    NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(RightPanelSuperview::kPreviewShouldUpdateImageNotification),
        static_cast<const void *>(&window.document), info);
}

bool InspectorWindowFixture::waitForPreviewPicture() const
{
    QDeadlineTimer deadline(15000);
    // Each short wait runs the event loop, which lets queued loading results arrive. The inspector
    // must already exist, as preview() is used unchecked.
    while (preview()->openPageImageView()->image().isNull() && !deadline.hasExpired())
        QTest::qWait(20);
    // Asks again instead of returning the deadline's state, so a picture that arrives during the
    // last wait still counts as success.
    return !preview()->openPageImageView()->image().isNull();
}

} // namespace InspectorTest
