#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

/// One image of a metadata batch: copies of the record's fields, so that a batch can run on a
/// worker thread without touching the record.
struct ExifBatchItem
{
    QString uuid;
    QString name; ///< the original's file name without its extension
    QString pathToOriginalFile;
    friend bool operator==(const ExifBatchItem &, const ExifBatchItem &) = default;
};

class EXIFImporterDelegate
{
public:
    virtual ~EXIFImporterDelegate() = default;
    /// Called on the batch's thread once its metadata files are in place.
    virtual void exifImporterDidFinishParsingForImages(const QList<ExifBatchItem> &images) = 0;
};

/// Runs ExifTool as a child process (argument list, never a shell) and writes one JSON file per
/// image, "<output>/EXIF/<name>_<uuid>.html". Each batch writes into a temporary folder of its
/// own first, so that batches running at the same time never mix up images of the same name.
class EXIFImporter final
{
public:
    EXIFImporter();
    /// Waits for a batch running in the background.
    ~EXIFImporter();
    EXIFImporter(const EXIFImporter &) = delete;
    EXIFImporter &operator=(const EXIFImporter &) = delete;

    /// The importer that reads metadata files; it keeps no batch state.
    static EXIFImporter &sharedInstance();

    /// The ExifTool program; PathsManager's path unless set (tests and installs may move it).
    static QString programPath();
    static void setProgramPath(const QString &path);

    /// Owned: the importer keeps its delegate alive.
    void setDelegate(std::shared_ptr<EXIFImporterDelegate> delegate);
    /// A running child is killed as soon as the flag turns on; the batch then ends like one
    /// whose child wrote nothing.
    void setCancelFlag(std::shared_ptr<const std::atomic_bool> cancel);

    QString outputPath() const { return m_outputPath; }
    QList<ExifBatchItem> images() const { return m_images; }

    /// In the background the batch runs on a thread of the importer and the call returns at once.
    void launchProcessWithArrayOfImages(const QList<ExifBatchItem> &images,
                                        const QString &outputFolder, bool inBackground);
    /// Runs the batch on the calling thread into outputPath().
    void runProcessWithArrayOfImages(const QList<ExifBatchItem> &images);

    /// The arguments of a batch: the existing originals as absolute paths and the output pattern,
    /// which is relative to the batch's working folder (so no folder name ever reads as a
    /// pattern code).
    static QStringList batchArguments(const QList<ExifBatchItem> &images);

    /// The first object of the file's JSON array; an empty map for any other content; none when
    /// there is no file.
    static std::optional<QVariantMap> exifAsDictionaryFromJSONFile(const QString &path);
    /// The raw ICC profile embedded in the image as ExifTool extracts it; empty when none.
    static QByteArray extractColorProfile(const QString &imagePath);

    /// "<resources>/EXIF/<name>_<uuid>.html" (the name's separators and backslashes as "_", the
    /// name shortened so that the file's name fits 255 bytes) and the older
    /// "<resources>/EXIF/<name>.html".
    static QString metadataFilePath(const QString &resourcesPath, const QString &name,
                                    const QString &uuid);
    static QString olderMetadataFilePath(const QString &resourcesPath, const QString &name);

private:
    void joinBackgroundBatch();

    QString m_outputPath;
    QList<ExifBatchItem> m_images;
    std::shared_ptr<EXIFImporterDelegate> m_delegate;
    std::shared_ptr<const std::atomic_bool> m_cancel;
    std::thread m_processThread;
    std::atomic_int m_generation{0};
};
