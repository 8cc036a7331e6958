#pragma once
#include <album/AlbumDocument.h>
#include <album/AlbumImageLookup.h>
#include <album/AlbumManager.h>
#include <album/AlbumProjectWindow.h>
#include <album/AlbumManagerSpreadsViewDelegate.h>
#include <album/AlbumManagerTimelineViewDelegate.h>
#include <album/SpreadElementDelegate.h>

#include <clipboard/PasteboardContainer.h>
#include <foundation/ImageResourceInterface.h>
#include <librarydb/DBLibraryWrapper.h>
#include <librarydb/TemplatesManager.h>
#include <platform/KeyedArchive.h>
#include <platform/UndoManager.h>

#include <QHash>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <ostream>

/// Readable QString values in test failures.
inline void PrintTo(const QString &text, std::ostream *stream)
{
    *stream << '"' << text.toStdString() << '"';
}

/// The near-match setting for one test; the previous value comes back afterwards. Off, no
/// layout choice reorders a spread's images.
class ScopedNearMatchSetting
{
public:
    explicit ScopedNearMatchSetting(bool value);
    ~ScopedNearMatchSetting();

private:
    bool m_previous;
};

/// One image of the in-memory image library.
class TestImage final : public ImageResourceInterface
{
public:
    QString uuidText;
    /// The original file; "/photos/<uuid>" when empty.
    QString path;
    bool landscape = true;
    QStringList faces;
    QSizeF bigSize{1024, 683};
    bool hasBigImage = true;

    QString uuid() const override { return uuidText; }
    QString pathToOriginalFile() const override
    {
        return path.isEmpty() ? QStringLiteral("/photos/") + uuidText : path;
    }
    bool isLandscape() const override { return landscape; }
    QStringList faceFrames() const override { return faces; }
    QSizeF bigImageSize() const override { return bigSize; }
};

/// The project's image library as the album sees it, held in memory.
class TestImageLibrary final : public AlbumImageLookup
{
public:
    /// Adds an image; its identifier is "img<n>" padded to the library's 32 characters.
    TestImage &add(bool landscape, const QString &uuid = QString());
    /// Identifiers of `count` new images; `landscape(i)` decides the orientation of the i-th.
    QStringList addImages(qsizetype count, const std::function<bool(qsizetype)> &landscape);
    QStringList addImages(const QString &letters);

    const ImageResourceInterface *imageResourceWithUUID(const QString &uuid) const override;
    bool isBigImageAvailable(const QString &uuid) const override;
    /// Images live at "/photos/<identifier>".
    std::optional<QString> uuidForFullPathToImage(const QString &path) const override;

private:
    std::map<QString, std::unique_ptr<TestImage>> m_images;
};

/// The project window: records what the album asks of it.
class RecordingProjectWindow final : public AlbumProjectWindow
{
public:
    void updateStatusArea() override { ++statusAreaUpdates; }
    void updateTimelineView() override { ++timelineViewUpdates; }
    void updateSpreadsView() override { ++spreadsViewUpdates; }
    bool deselectAllTimelineElements() override
    {
        ++timelineDeselections;
        return false;
    }
    QSizeF sizeForPasteboardTextFrame(const DVTextFrame &) const override
    {
        return pastedTextFrameSize;
    }
    qint64 activeSpreadIndex() const override { return activeSpread; }
    void scrollSpreadsViewToSpreadIndex(qint64 spreadIndex, bool) override
    {
        scrolledTo.append(spreadIndex);
    }
    bool isDesignerViewMode() const override { return designerOpen; }
    bool isUserCustomiseGhostSpread() const override { return designerOnGhost; }

    int statusAreaUpdates = 0;
    int timelineViewUpdates = 0;
    int spreadsViewUpdates = 0;
    int timelineDeselections = 0;
    QSizeF pastedTextFrameSize{300, 40};
    qint64 activeSpread = 0;
    QList<qint64> scrolledTo;
    bool designerOpen = false;
    bool designerOnGhost = false;
};

/// The spreads list: records the cells the album adds and removes.
class RecordingSpreadsView final : public AlbumManagerSpreadsViewDelegate
{
public:
    void spreadsViewShouldAddCellAtIndex(qint64 index) override { added.append(index); }
    void spreadsViewShouldAddCellsAtIndexes(const QList<qint64> &) override {}
    void spreadsViewShouldRemoveCellAtIndex(qint64 index) override { removed.append(index); }
    void spreadsViewShouldRemoveCellsAtIndexes(const QList<qint64> &) override {}
    void spreadsViewShouldSelectCellAtIndex(qint64 index) override { selected.append(index); }
    void spreadsViewShouldUpdate() override { ++updates; }

    QList<qint64> added;
    QList<qint64> removed;
    QList<qint64> selected;
    int updates = 0;
};

/// The timeline: records the cells the album selects.
class RecordingTimelineView final : public AlbumManagerTimelineViewDelegate
{
public:
    void timelineViewShouldAddCellAtIndex(qint64) override {}
    void timelineViewShouldAddCellsAtIndexes(const QList<qint64> &) override {}
    void timelineViewShouldRemoveCellAtIndex(qint64) override {}
    void timelineViewShouldRemoveCellsAtIndexes(const QList<qint64> &) override {}
    void timelineViewShouldSelectCellAtIndex(qint64 index) override { selected.append(index); }
    void timelineViewShouldSelectCellAtIndexes(const QList<qint64> &indexes) override
    {
        selections.append(indexes);
    }

    QList<qint64> selected;
    QList<QList<qint64>> selections;
};

/// A spread cell: counts the messages and answers a hot-corner drop.
class RecordingSpreadCell final : public SpreadElementDelegate
{
public:
    void observedSpreadElementDidChangeItself() override { ++itselfChanges; }
    void observedSpreadElementDidChangeLayout() override { ++layoutChanges; }
    void observedSpreadElementDidChangeImageFrameParametersAtIndex(qint64 index) override
    {
        frameParameterChanges.append(index);
    }
    void observedSpreadElementDidChangeFrameStrokeParametersAtIndex(qint64 index) override
    {
        strokeChanges.append(index);
    }
    void setCellsDidFinishUpdateCallback(const std::function<void()> &callback) override
    {
        didFinishUpdate = callback;
    }
    qint32 observedSpreadElementHotCornerDropAlignement() override { return hotCorner; }
    void observedSpreadElementDidChangeBackgroundColor() override { ++colourChanges; }

    int itselfChanges = 0;
    int layoutChanges = 0;
    int colourChanges = 0;
    qint32 hotCorner = 0;
    QList<qint64> frameParameterChanges;
    QList<qint64> strokeChanges;
    std::function<void()> didFinishUpdate;
};

/// A text box of a spread with an identifier and a stacking index.
DVTextFramePtr textFrame(const QString &uuid, qint64 index);

/// An album of its own with everything the project document gives it: the image library, the
/// per-project templates manager, the template index of the named shipped libraries, an undo
/// manager and a project window.
class TestAlbumDocument final : public AlbumDocument
{
public:
    /// `libraries` names shipped libraries (loaded once per process); none gives no index.
    explicit TestAlbumDocument(const QStringList &libraries = {});
    ~TestAlbumDocument() override;

    QString projectUUID() const override { return projectIdentity; }
    QStringList arrayLibrariesNames() const override { return m_libraries; }
    QUrl fileURL() const override
    {
        return projectFilePath.isEmpty() ? QUrl() : QUrl::fromLocalFile(projectFilePath);
    }
    QString fullPathOnDisk() const override { return projectFilePath; }
    QObject *projectWindow() const override { return nullptr; }
    QStringList originalLayoutUniqueKeysOfCurrentSpreads() const override;

    AlbumManager *albumManager() const override { return album.get(); }
    const AlbumImageLookup *imageLookup() const override { return &images; }
    TemplatesManager *layoutsManager() const override { return m_layouts.get(); }
    DBLibraryWrapper *projectLibraryWrapper() const override { return m_index; }
    UndoManager *undoManager() const override { return m_undo.get(); }
    AlbumProjectWindow *albumProjectWindow() const override { return window; }

    UndoManager &undo() { return *m_undo; }

    /// A specification of the Square library's proportions: 24 x 12 in output spread, bleed
    /// 0.125 in, 300 dpi.
    static QVariantMap squareSpecification();
    /// The album takes that specification and the Square library's page orientation.
    void useSquareAlbum();
    /// As `useSquareAlbum`, with the defaults the new-project wizard gives an album: black
    /// borders of no width in inches, opacity 1, a gap of 0.1 inch.
    void useSquareAlbumFromTheWizard();

    AlbumManagerPtr album;
    TestImageLibrary images;
    RecordingProjectWindow *window = nullptr; // not owned
    /// Empty while the project has never been saved.
    QString projectFilePath;
    QString projectIdentity = QStringLiteral("test-project");

private:
    QStringList m_libraries;
    std::unique_ptr<TemplatesManager> m_layouts;
    std::unique_ptr<UndoManager> m_undo;
    DBLibraryWrapper *m_index = nullptr; // shared for the process
};

/// The template index of the named shipped libraries, built once per process under a private
/// FOLVARA_HOME.
DBLibraryWrapper *shippedIndex(const QStringList &libraries);

/// A keyed archive written key by key: the root object has class `className` and whatever
/// `encode` writes. Tests of decoding use it to leave keys out.
QByteArray rawArchive(const QString &className,
                      const std::function<void(KeyedArchiver &coder)> &encode);

/// Places `images` in new last spreads of the given sizes the way the timeline's dividers cut
/// the ghost spread: the images join the ghost spread first (which should hold no others).
void cutIntoSpreads(AlbumManager &album, const QStringList &images, const QList<qint64> &sizes);

/// The archive of one object and the object decoded from it again.
template <class T>
std::shared_ptr<T> roundTrip(const Archivable &object, const ArchiveClassList &classes)
{
    FVError error;
    const ArchivablePtr decoded =
        KeyedUnarchiver::unarchivedObject(KeyedArchiver::archivedData(object), classes, &error);
    return std::dynamic_pointer_cast<T>(decoded);
}

/// What an undo must give back, compared byte for byte: each current spread's archive (images,
/// elements with their crops, layouts, text frames), the ghost spread's, the timeline's order
/// and the dividers.
struct AlbumState
{
    QList<QByteArray> spreads;
    QByteArray ghost;
    QStringList timeline;
    QList<qint64> dividers;
    friend bool operator==(const AlbumState &, const AlbumState &) = default;
};
AlbumState captureState(const AlbumManager &album);
void PrintTo(const AlbumState &state, std::ostream *stream);

/// What the spread cells do when the spreads list refreshes after an edit: every spread
/// chooses its layout from its (now current) timeline elements.
void settleLayouts(AlbumManager &album);

/// The image identifiers of each current spread, then those of the ghost spread.
QList<QStringList> spreadContents(const AlbumManager &album);
/// Runs `edit` as one user action (one undo group).
void asOneAction(UndoManager &undo, const std::function<void()> &edit);

/// A copy of the current spreads at the positions, as the clipboard carries it: written and read
/// back through the payload's checked decoder.
PasteboardContainerPtr copiedSpreads(TestAlbumDocument &document, const QList<qint64> &spreads);
/// A copy of the placed images at the timeline positions, the same way.
PasteboardContainerPtr copiedImages(TestAlbumDocument &document, const QList<qint64> &positions);
