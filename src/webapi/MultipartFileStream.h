#pragma once
#include "FVWebAPIFileUpload.h"
#include "WebRequestFraming.h"

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>

/// A multipart/form-data body read from disk as it is sent: the form fields, the file's bytes
/// and the closing delimiter, the same bytes as WebRequestFraming::multipartBody with the file
/// in fileData, without holding the file in memory. The size is fixed when the device opens; a
/// file that becomes shorter meanwhile ends the body early with an error, so the request fails
/// instead of sending a wrong file.
class MultipartFileStream final : public QIODevice
{
    Q_OBJECT
public:
    /// `file.fileData` is ignored; the bytes come from `filePath`.
    MultipartFileStream(const QList<WebRequestFraming::FormPair> &pairs,
                        const FVWebAPIFileUpload &file, const QString &filePath,
                        const QByteArray &boundary, QObject *parent = nullptr);
    ~MultipartFileStream() override;

    /// Opens the file; false when it cannot be read.
    bool open(OpenMode mode) override;
    void close() override;
    bool isSequential() const override { return false; }
    qint64 size() const override;
    bool seek(qint64 position) override;
    /// The bytes of the file alone.
    qint64 fileSize() const { return m_fileSize; }
    QByteArray contentType() const;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_head;
    QByteArray m_tail;
    QByteArray m_boundary;
    QFile m_file;
    qint64 m_fileSize = 0;
    qint64 m_position = 0;
};
