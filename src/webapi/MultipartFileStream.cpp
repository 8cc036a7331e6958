#include "MultipartFileStream.h"

#include <cstring>

MultipartFileStream::MultipartFileStream(const QList<WebRequestFraming::FormPair> &pairs,
                                         const FVWebAPIFileUpload &file, const QString &filePath,
                                         const QByteArray &boundary, QObject *parent)
    : QIODevice(parent)
    , m_head(WebRequestFraming::multipartHead(pairs, file, boundary))
    , m_tail(WebRequestFraming::multipartTail(boundary))
    , m_boundary(boundary)
    , m_file(filePath)
{
}

MultipartFileStream::~MultipartFileStream() = default;

bool MultipartFileStream::open(OpenMode mode)
{
    if ((mode & QIODevice::WriteOnly) || !m_file.open(QIODevice::ReadOnly))
        return false;
    m_fileSize = m_file.size();
    m_position = 0;
    // Unbuffered: the bytes go straight to the socket's own buffer.
    return QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void MultipartFileStream::close()
{
    m_file.close();
    QIODevice::close();
}

qint64 MultipartFileStream::size() const
{
    return m_head.size() + m_fileSize + m_tail.size();
}

bool MultipartFileStream::seek(qint64 position)
{
    if (position < 0 || position > size())
        return false;
    m_position = position;
    const qint64 inFile = qBound<qint64>(0, position - m_head.size(), m_fileSize);
    if (!m_file.seek(inFile))
        return false;
    return QIODevice::seek(position);
}

QByteArray MultipartFileStream::contentType() const
{
    return "multipart/form-data; boundary=" + m_boundary;
}

qint64 MultipartFileStream::readData(char *data, qint64 maxSize)
{
    qint64 done = 0;
    while (done < maxSize && m_position < size()) {
        const qint64 want = maxSize - done;
        if (m_position < m_head.size()) {
            const qint64 n = std::min(want, m_head.size() - m_position);
            std::memcpy(data + done, m_head.constData() + m_position, size_t(n));
            done += n;
            m_position += n;
        } else if (m_position < m_head.size() + m_fileSize) {
            const qint64 left = m_head.size() + m_fileSize - m_position;
            const qint64 n = m_file.read(data + done, std::min(want, left));
            if (n <= 0) {
                setErrorString(QStringLiteral("The file became shorter while it was sent."));
                return done > 0 ? done : -1;
            }
            done += n;
            m_position += n;
        } else {
            const qint64 offset = m_position - m_head.size() - m_fileSize;
            const qint64 n = std::min(want, m_tail.size() - offset);
            std::memcpy(data + done, m_tail.constData() + offset, size_t(n));
            done += n;
            m_position += n;
        }
    }
    return done;
}
