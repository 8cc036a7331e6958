#pragma once
#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QSize>
#include <QString>

#include <mutex>

struct PdfFinishingJob;

/// JPEG data of a PDF document's pictures, kept in a file beside the document (its target
/// with ".pictures.tmp" appended) until the last pass writes the data into the document
/// unchanged. QPdfWriter re-encodes every picture it draws; here it draws a small stand-in
/// instead (a few pixels that name the picture), and `embedInto` swaps each stand-in's pixels
/// for its JPEG stream. Thread-safe: pictures are added on the shared pool while the document
/// is drawn.
class PdfJpegPictures
{
public:
    explicit PdfJpegPictures(QString path);
    ~PdfJpegPictures();
    PdfJpegPictures(const PdfJpegPictures &) = delete;
    PdfJpegPictures &operator=(const PdfJpegPictures &) = delete;

    QString path() const { return m_path; }

    /// Keeps baseline or progressive 8-bit three-channel JPEG data and returns the stand-in to
    /// draw in its place; a null image when the data is of another kind or cannot be kept
    /// (the caller then draws the picture itself).
    QImage standInFor(const QByteArray &jpeg);
    /// The stand-in decoded back into its picture (for the pieces cut out of it); null when
    /// `image` is no stand-in of this store.
    QImage pictureOf(const QImage &image) const;
    bool isStandIn(const QImage &image) const;
    /// Notes that the stand-in went into the document: `embedInto` fails unless it finds it.
    void noteDrawn(const QImage &standIn);

    /// Bytes of JPEG data kept so far.
    qint64 keptBytes() const;
    /// What the last pass needs to replace every stand-in image of the document with its JPEG
    /// stream (it fails when a stand-in that was drawn is missing from the document or the
    /// data file cannot be read). The job reads this store: it must outlive the job.
    void fillFinishingJob(PdfFinishingJob &job) const;
    /// The stand-in's pixel size (its width and height in the document before the last pass).
    static QSize standInSize();

private:
    struct Entry
    {
        qint64 offset = 0;
        qint64 length = 0;
        QSize size;
    };
    /// The identifier written into a stand-in's pixels, or -1.
    qint64 standInIdentifier(const QByteArray &rgb) const;
    QImage makeStandIn(qint64 identifier) const;

    const QString m_path;
    /// Ties a stand-in to this store: a picture of the album can never match by chance.
    QByteArray m_token;
    mutable std::mutex m_mutex;
    QFile m_file;
    bool m_failed = false;
    qint64 m_length = 0;
    QList<Entry> m_entries;
    QSet<qint64> m_drawn;
};
