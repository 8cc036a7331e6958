#pragma once
#include "TestEnvironment.h"
#include "TestFiles.h"

#include <images/CategoriesManager.h>
#include <images/FaceDetector.h>
#include <images/ImagesAlbumInterface.h>
#include <images/ImagesDocumentInterface.h>
#include <images/ImagesManager.h>
#include <platform/UndoManager.h>

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QDateTime>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <array>
#include <functional>
#include <memory>

namespace ImagesTest {

/// Four flat quadrants: top left, top right, bottom left, bottom right.
QImage quadrants(const QSize &size, const std::array<QColor, 4> &colors);
/// The quadrant colours of a picture as seen: top left, top right, bottom left, bottom right.
std::array<QColor, 4> cornersOf(const QImage &picture);
bool near(const QColor &a, const QColor &b, int tolerance);
QString describe(const QColor &color);
/// The reference: lcms2's own transform to its sRGB, relative colorimetric with black-point
/// compensation.
QColor referenceConversion(const QByteArray &iccProfile, const QColor &color);

struct OrientationCase
{
    int orientation;
    std::array<int, 4> seen; ///< the stored quadrant shown at each corner once upright
    bool portrait;
};
// From the EXIF definitions: 2 mirrors, 3 turns half way, 4 flips, 5 transposes, 6 turns a
// quarter clockwise, 7 transverses, 8 turns a quarter anticlockwise.
inline constexpr OrientationCase kOrientations[] = {
    {1, {0, 1, 2, 3}, false}, {2, {1, 0, 3, 2}, false}, {3, {3, 2, 1, 0}, false},
    {4, {2, 3, 0, 1}, false}, {5, {0, 2, 1, 3}, true},  {6, {2, 0, 3, 1}, true},
    {7, {3, 1, 2, 0}, true},  {8, {1, 3, 0, 2}, true},
};

/// JPEG, PNG or TIFF by the path's extension, filled with one colour; false when not written.
bool writeImage(const QString &path, const QSize &size, const QColor &color = QColor(90, 140, 200));
/// A flat 8-bit RGB Photoshop file, with the ICC profile in its image resources when given.
bool writePSD(const QString &path, const QSize &size, const QByteArray &iccProfile = {});
/// A CMYK JPEG of one ink mix (0..255 each).
bool writeCMYKJpeg(const QString &path, const QSize &size, int c, int m, int y, int k);
using ::readFile;
using ::writeFile;
/// An ICC profile shipped by colord-data ("AdobeRGB1998.icc", "sRGB.icc").
QByteArray colordProfile(const QString &fileName);
/// Runs ExifTool with the arguments on the file (tags written in place); true when it worked.
bool runExifTool(const QStringList &arguments);
bool setModificationTime(const QString &path, const QDateTime &time);

/// A face detector that finds nothing: tests of versions and loading stay independent of it.
class NoFaceDetection final : public FaceDetectionBackend
{
public:
    QList<QRect> detectFaces(const QImage &) const override { return {}; }
};

/// The timeline and spreads of an album, with removal by identifier and its undo.
class FakeAlbum final : public ImagesAlbumInterface
{
public:
    explicit FakeAlbum(UndoManager *undo)
        : m_undo(undo)
    {
    }
    QList<AlbumSpreadImages> spreads;
    QList<AlbumSpreadImages> tabletSpreads;
    QStringList ghost; ///< images imported but not placed: in the timeline, on no spread

    QList<AlbumSpreadImages> arrayPrintSpreads() const override { return spreads; }
    QList<AlbumSpreadImages> spreadsForCurrentPublishingDestination() const override
    {
        return spreads;
    }
    QSet<QString> dictUUIDsInTimeline() const override;
    void removeTimelineElementsWithUUIDS(const QStringList &uuids) override;
    /// Adds a spread showing the images (one timeline element per image).
    void addSpread(const QString &spreadUUID, const QStringList &uuids);
    void updateAllSpreadThumbnail() override { ++thumbnailRefreshes; }
    int thumbnailRefreshes = 0;

private:
    UndoManager *m_undo;
};

/// A project document as the image library sees it.
class TestImagesDocument final : public ImagesDocumentInterface
{
public:
    explicit TestImagesDocument(QString resourcesPath, QString projectFile = QString());
    ~TestImagesDocument() override;

    QString resourcesPath() const override { return m_resourcesPath; }
    QString fullPathOnDisk() const override { return m_projectFile; }
    UndoManager *undoManager() const override { return m_undo.get(); }
    ImagesManager *imagesManager() const override { return m_images.get(); }
    CategoriesManager *categoriesManager() const override { return m_categories.get(); }
    ImagesAlbumInterface *albumManager() const override { return m_album.get(); }
    void registerImageUUIDsForObserving(const QStringList &uuids) override { observed = uuids; }
    bool isDesignerViewMode() const override { return designerOpen; }
    void updateImageFrameWithUUIDs(const QStringList &uuids) override
    {
        designerFramesRemoved = uuids;
    }
    void updateSubviews() override { ++subviewRefreshes; }
    void updateImageForUUID(const QString &uuid) override { designerFramesRefreshed.append(uuid); }
    void updateProjectInfo() override { ++projectInfoRefreshes; }

    FakeAlbum &album() { return *m_album; }
    ImagesManager &images() { return *m_images; }
    CategoriesManager &categories() { return *m_categories; }
    UndoManager &undo() { return *m_undo; }
    /// Replaces the image set (as opening a project does) and links it to this document.
    void setImagesManager(std::shared_ptr<ImagesManager> images);
    void setProjectFile(const QString &path) { m_projectFile = path; }

    QStringList observed;
    bool designerOpen = false;
    QStringList designerFramesRemoved;
    int subviewRefreshes = 0;
    QStringList designerFramesRefreshed;
    int projectInfoRefreshes = 0;

private:
    QString m_resourcesPath;
    QString m_projectFile;
    std::unique_ptr<UndoManager> m_undo;
    std::shared_ptr<ImagesManager> m_images;
    std::unique_ptr<CategoriesManager> m_categories;
    std::unique_ptr<FakeAlbum> m_album;
};

/// A temporary folder with a project resources folder and a document over it.
class ProjectFixture
{
public:
    ProjectFixture();
    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    QString resourcesPath() const { return m_dir.filePath(QStringLiteral("resources")); }
    TestImagesDocument &document() { return *m_document; }
    ImagesManager &images() { return m_document->images(); }
    /// A record for the original as an import makes it, entered into the set.
    ImageResourcePtr addImage(const QString &originalPath, const QString &category = QString());
    /// Adds records for image files written at `folder`/name (JPEG 60 x 40).
    QStringList addImages(const QStringList &names,
                          const QString &folder = QStringLiteral("photos"));

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TestImagesDocument> m_document;
};

/// A fresh image identifier: 32 lower-case hexadecimal digits.
QString newImageUUID();

using ::processEventsUntil;
/// Turns the event loop until the image set has no batch left, then delivers what the batch
/// ends posted.
bool waitForBatchEnds(ImagesManager &images);

} // namespace ImagesTest
