#pragma once
// The network module's blocking HTTP/1.1 connection, and the reader of the replies it gets.
#include "Http.h"

#include <QByteArray>

#include <memory>
#include <utility>

/// Reads one HTTP/1.1 reply as its bytes arrive: the head (informational replies skipped), then
/// the body by its length, in chunks, or up to the close. Never holds more of the body than its
/// bound, nor more than a bounded head or chunk line.
class HttpReplyReader
{
public:
    enum class State {
        Head,
        LengthBody,
        ChunkLine,
        ChunkData,
        ChunkEnd,
        Trailers,
        UntilClose,
        Done,
        TooLarge,
        Unreadable,
    };

    static constexpr qsizetype kLongestHead = 64 * 1024;
    static constexpr qsizetype kLongestLine = 4 * 1024;

    /// `maxBodyBytes` -1 for no bound.
    explicit HttpReplyReader(qint64 maxBodyBytes);

    /// Takes the bytes that came; answers how many belong to this reply (fewer when it ended
    /// inside them).
    qsizetype feed(const char *data, qsizetype size);
    /// The server closed the connection: a body read up to the close ends here.
    void connectionClosed();

    State state() const { return m_state; }
    bool isDone() const { return m_state == State::Done; }
    bool hasFailed() const { return m_state == State::TooLarge || m_state == State::Unreadable; }
    /// Some byte of a reply has come.
    bool hasBegun() const { return m_begun; }
    int httpStatus() const { return m_status; }
    /// The connection may carry another request once this reply is done.
    bool keepsConnection() const { return m_keepAlive; }
    QByteArray takeBody() { return std::exchange(m_body, {}); }

private:
    qsizetype feedHead(const char *data, qsizetype size);
    qsizetype feedLine(const char *data, qsizetype size, qsizetype longest);
    bool readHead(const QByteArray &head);
    void readChunkLine();
    void readTrailerLine();
    /// Appends to the body within its bound; false (and TooLarge) beyond it.
    bool appendBody(const char *data, qsizetype size);

    qint64 m_max = -1;
    State m_state = State::Head;
    bool m_begun = false;
    int m_status = 0;
    bool m_keepAlive = false;
    qint64 m_remaining = 0; // of the body by length, or of the chunk
    qsizetype m_trailerBytes = 0;
    QByteArray m_line; // the head, or a chunk or trailer line, as it comes
    QByteArray m_body;
};

std::unique_ptr<Http::Connection> newModuleConnection();
