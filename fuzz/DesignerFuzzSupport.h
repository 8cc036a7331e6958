#pragma once
// What the designer targets share: a 24 x 12 inch album of 24 photos in 4 spreads laid out from
// the shipped Square library, the designer opened on one of them with the program's own tools,
// a window that verifies pastes and allows drops at once, and the checks every input must pass:
// every frame of the designer finite and within bounds, at most the frames the designer edits,
// and no template it would save out of bounds.
#include "FuzzSupport.h"

#include <album/AlbumDocument.h>
#include <album/AlbumImageLookup.h>
#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <designer/model/DVDropManager.h>
#include <designer/model/DVManager.h>
#include <designer/model/DVManagerDelegate.h>
#include <designer/model/DVParameters.h>
#include <designer/model/DVTemplateLayout.h>
#include <designer/tools/DVDesignerToolsFactory.h>
#include <foundation/ImageResourceInterface.h>
#include <librarydb/DBLibraryWrapper.h>
#include <librarydb/TemplatesManager.h>
#include <platform/FVError.h>
#include <platform/UndoManager.h>
#include <templates/LayoutBounds.h>

#include <QCoreApplication>
#include <QHash>
#include <QUrl>

#include <cstdio>
#include <memory>

namespace DesignerFuzz {

class Image final : public ImageResourceInterface
{
public:
    Image(QString uuid, bool landscape)
        : m_uuid(std::move(uuid))
        , m_landscape(landscape)
    {
    }
    QString uuid() const override { return m_uuid; }
    QString pathToOriginalFile() const override { return QStringLiteral("/photos/") + m_uuid; }
    bool isLandscape() const override { return m_landscape; }
    QStringList faceFrames() const override { return {}; }
    QSizeF bigImageSize() const override { return m_landscape ? QSizeF(1024, 683) : QSizeF(683, 1024); }

private:
    QString m_uuid;
    bool m_landscape;
};

class Images final : public AlbumImageLookup
{
public:
    const ImageResourceInterface *imageResourceWithUUID(const QString &uuid) const override
    {
        const auto found = images.constFind(uuid);
        return found == images.constEnd() ? nullptr : found->get();
    }
    bool isBigImageAvailable(const QString &uuid) const override { return images.contains(uuid); }
    std::optional<QString> uuidForFullPathToImage(const QString &path) const override
    {
        for (auto it = images.cbegin(); it != images.cend(); ++it) {
            if ((*it)->pathToOriginalFile() == path)
                return it.key();
        }
        return std::nullopt;
    }
    QHash<QString, std::shared_ptr<Image>> images;
};

class Document final : public AlbumDocument
{
public:
    Document()
        : album(AlbumManager::create(-1))
    {
        album->setDocument(this);
    }
    ~Document() override { album->setDocument(nullptr); }
    QString projectUUID() const override { return QStringLiteral("fuzz-project"); }
    QStringList arrayLibrariesNames() const override { return {QStringLiteral("Square")}; }
    QUrl fileURL() const override { return QUrl::fromLocalFile(QStringLiteral("/albums/Fuzz.fvproj")); }
    QString fullPathOnDisk() const override { return QStringLiteral("/albums/Fuzz.fvproj"); }
    QObject *projectWindow() const override { return nullptr; }
    QStringList originalLayoutUniqueKeysOfCurrentSpreads() const override
    {
        return album->originalLayoutUniqueKeysOfCurrentSpreads();
    }
    AlbumManager *albumManager() const override { return album.get(); }
    const AlbumImageLookup *imageLookup() const override { return &images; }
    TemplatesManager *layoutsManager() const override { return m_layouts.get(); }
    DBLibraryWrapper *projectLibraryWrapper() const override { return &index; }
    UndoManager *undoManager() const override { return nullptr; }
    AlbumProjectWindow *albumProjectWindow() const override { return nullptr; }

    AlbumManagerPtr album;
    Images images;
    mutable DBLibraryWrapper index;
    QStringList photos;

private:
    std::unique_ptr<TemplatesManager> m_layouts = std::make_unique<TemplatesManager>();
};

/// The window's side of a visit: pastes verified and drops allowed at once, the visible centre
/// in the middle of the spread, the images' sizes from the album's image library.
class Window final : public DVManagerDelegate, public DVDropManagerDelegate
{
public:
    explicit Window(const Document &document)
        : m_document(document)
    {
    }
    void designerManagerVerifyPasteboardContainer(const PasteboardContainerPtr &,
                                                  const std::function<void()> &completion) override
    {
        completion();
    }
    bool checkDuplicatedDropImages(const QStringList &) override { return true; }
    std::optional<QPointF> designerManagerGetViewPortCenter() override { return centre; }
    QString designerManagerPathToOriginalImageWithUUID(const QString &uuid) override
    {
        const ImageResourceInterface *image = m_document.images.imageResourceWithUUID(uuid);
        return image ? image->pathToOriginalFile() : QString();
    }
    bool dropManagerLandscapeImageOrientation(DVDropManager *, const QString &uuid) override
    {
        const ImageResourceInterface *image = m_document.images.imageResourceWithUUID(uuid);
        return image && image->isLandscape();
    }
    QSizeF dropManagerImageSize(DVDropManager *, const QString &uuid) override
    {
        const ImageResourceInterface *image = m_document.images.imageResourceWithUUID(uuid);
        return image ? image->bigImageSize() : QSizeF();
    }
    QSizeF dropManagerOriginalImageSize(DVDropManager *, const QString &uuid) override
    {
        const ImageResourceInterface *image = m_document.images.imageResourceWithUUID(uuid);
        return image ? image->bigImageSize() * 6 : QSizeF();
    }

    std::optional<QPointF> centre;

private:
    const Document &m_document;
};

/// The album of the run, made once: the shipped Square library from the build's resources,
/// 24 photos (every third portrait) cut into 4 spreads of 6 that chose their layouts.
inline Document &document()
{
    static Document *const made = [] {
        // The layer ordering of Save as Template reports every layout on standard output;
        // nothing of the fuzzer's goes there.
        if (!std::freopen("/dev/null", "w", stdout))
            Fuzz::fail("standard output cannot be quieted");
        Fuzz::useBuiltResources();
        TemplatesManager::globalManager()->loadLibraries(false);
        if (!TemplatesManager::globalManager()->libraryWithName(QStringLiteral("Square")))
            Fuzz::fail("the build's resources hold no Square library");
        auto *document = new Document;
        document->index.updateWithLibraryWithNames({QStringLiteral("Square")}, true);
        AlbumManager &album = *document->album;
        album.setSpecificationsOptions({
            {QStringLiteral("output_size"), QStringLiteral("{24.250, 12.250}")},
            {QStringLiteral("bleed_size"), QStringLiteral("{0.125, 0.125}")},
            {QStringLiteral("dpi"), qint64(300)},
            {QStringLiteral("full_spread_supported"), true},
        });
        album.setCurrentLibPageOrientation(2);
        album.setDefaultTemplateLayoutGapDistance(0.12);
        for (int i = 0; i < 24; ++i) {
            const QString uuid = QStringLiteral("%1").arg(i, 32, 16, QLatin1Char('0'));
            document->images.images.insert(uuid, std::make_shared<Image>(uuid, i % 3 != 2));
            document->photos.append(uuid);
        }
        for (int spread = 0; spread < 4; ++spread) {
            const SpreadElementPtr element = SpreadElement::createWithDocument(document);
            element->addUUIDs(document->photos.mid(spread * 6, 6));
            album.addSpreadToCurrentSpreads(element, album.currentSpreadsCount());
        }
        album.updateTimelineForPublishingDestination();
        for (const SpreadElementPtr &element : album.spreadsForCurrentPublishingDestination())
            element->updateLayout();
        if (!album.spreadsForCurrentPublishingDestination().value(0)
            || !album.spreadsForCurrentPublishingDestination().value(0)->layout())
            Fuzz::fail("the album's first spread has no layout");
        // Never destroyed: the album outlives every input of the run.
        return document;
    }();
    return *made;
}

/// A visit of one spread: the designer with the program's tools, its undo steps and the window.
struct Visit
{
    explicit Visit(Document &document, qint64 spread = 0)
        : window(document)
    {
        undo.setGroupsByEvent(false);
        FVError error;
        std::unique_ptr<DVParameters> parameters =
            DVParameters::createForSpreadAtIndex(document, spread, QStringLiteral("Fuzz"), &error);
        if (parameters)
            manager = DVManager::create(std::move(parameters), designerToolsFactory(), &error);
        if (!manager)
            return;
        manager->setUndoManager(&undo);
        manager->setDelegate(&window);
        manager->dropManager()->setDropingDelegate(&window);
        manager->dropManager()->setKeyboardModifiersSource([] { return Qt::NoModifier; });
        manager->setScaleOneToOneValue(1.0);
        manager->calculateContentScaleForViewSize(QSizeF(1600, 900));
        const QSizeF spreadSize = manager->designerLayout()->spreadSize();
        window.centre = QPointF(std::round(spreadSize.width() / 2), std::round(spreadSize.height() / 2));
    }
    ~Visit()
    {
        // The manager's steps go before the manager.
        undo.removeAllActions();
        manager.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Visit(const Visit &) = delete;
    Visit &operator=(const Visit &) = delete;

    Window window;
    UndoManager undo;
    std::unique_ptr<DVManager> manager;
};

/// Stops the run when the designer holds a frame out of bounds or more image frames than it
/// edits, or would save a template out of bounds.
inline void checkDesigner(DVManager &manager, const char *after)
{
    const DVTemplateLayout &layout = *manager.designerLayout();
    qsizetype imageFrames = 0;
    for (const DVObjectPtr &object : layout.frames()) {
        if (!LayoutBounds::isUsableFrame(object->frame()))
            Fuzz::fail(after, QStringLiteral("a designer frame %1 out of bounds")
                                  .arg(LayoutBounds::describe(object->frame())));
        if (DVTemplateLayout::asImageFrame(object))
            ++imageFrames;
    }
    // With an image or empty: a layout's frames all count.
    if (imageFrames > DVTemplateLayout::kMaxOpenedLayoutFrames)
        Fuzz::fail(after, QStringLiteral("%1 image frames in the designer").arg(imageFrames));
    for (const bool rearrange : {false, true}) {
        if (const TemplateLayoutPtr saved = manager.createOriginalTemplateLayout(rearrange)) {
            if (const QString problem = LayoutBounds::layoutProblem(*saved); !problem.isEmpty())
                Fuzz::fail(after, QStringLiteral("a template to save: ") + problem);
        }
    }
}

} // namespace DesignerFuzz
