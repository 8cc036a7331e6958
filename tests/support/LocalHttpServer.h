#pragma once
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <utility>

class QTcpServer;
class QTcpSocket;

/// One part of a multipart/form-data body.
struct MultipartPart
{
    QByteArray name;        // the Content-Disposition "name"
    QByteArray fileName;    // its "filename"; empty for a plain field
    QByteArray contentType; // empty when the part names none
    QByteArray body;
};

/// One request as it reached the server, byte for byte.
struct RecordedRequest
{
    QByteArray method;
    QByteArray target;                                // "/1.1/logs/submit_metrics"
    QList<std::pair<QByteArray, QByteArray>> headers; // in the order sent
    QByteArray body;

    bool hasHeader(const QByteArray &name) const;
    /// The first header of that name (any case); empty when absent.
    QByteArray header(const QByteArray &name) const;
    /// The url-encoded body read back: name -> text, every pair (a name sent twice keeps both
    /// texts, in order).
    QList<std::pair<QString, QString>> formPairs() const;
    QString formValue(const QString &name) const;
    /// The parts of a multipart/form-data body, in order; empty for any other body.
    QList<MultipartPart> multipartParts() const;
    /// The path of the target without its query ("/2.0/users/logout").
    QByteArray path() const;
    /// The decoded query items of the target.
    QList<std::pair<QString, QString>> queryItems() const;
    /// The value of the cookie of that name in the Cookie header; empty when absent.
    QByteArray cookie(const QByteArray &name) const;
};

/// What the server answers, and how the answer ends.
struct ScriptedResponse
{
    enum class Ending {
        Complete,       // status line, headers with Content-Length, the body
        DropAtOnce,     // the connection is closed before anything is sent
        DropInsideBody, // Content-Length promises more than is sent, then the close
        /// A body of `streamBytes` announced with its Content-Length (chunked and without end
        /// when negative), sent as fast as the client reads it, or one byte every
        /// `trickleMilliseconds` when set; `body` is not used.
        Stream,
        /// `body` as it stands, no status line or headers of the server's own, then the close.
        Raw,
    };
    int status = 200;
    QByteArray body;
    qint64 streamBytes = -1;
    int trickleMilliseconds = 0;
    QList<std::pair<QByteArray, QByteArray>> headers = {{"Content-Type", "application/json"}};
    Ending ending = Ending::Complete;

    static ScriptedResponse json(const QByteArray &body, int status = 200);
    /// A reply that never ends in time: `bytes` announced (-1: chunked, endless), flooding or
    /// trickling.
    static ScriptedResponse stream(qint64 bytes, int trickleMilliseconds = 0, int status = 200);
    /// A redirect to `location`.
    static ScriptedResponse redirect(int status, const QByteArray &location);
    /// Exactly `bytes` (which need not be HTTP), then the close.
    static ScriptedResponse raw(const QByteArray &bytes);
};

/// A small HTTP/1.1 server on 127.0.0.1 for tests of the web-service client: it records every
/// request and answers each with the handler's scripted response (keep-alive connections, the
/// bodies the client sends with a Content-Length). Lives on the thread that made it.
class LocalHttpServer final : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<ScriptedResponse(const RecordedRequest &request)>;

    explicit LocalHttpServer(QObject *parent = nullptr);
    ~LocalHttpServer() override;

    /// Listens on 127.0.0.1 at a free port.
    bool listen();
    /// Stops listening and closes every connection; later connections are refused.
    void close();
    /// Closes every open connection and goes on listening.
    void dropConnections();
    /// The connections accepted over the server's life.
    int connectionsAccepted() const { return m_accepted; }
    quint16 port() const;
    /// "http://127.0.0.1:<port>".
    QString address() const;

    /// Every request gets this answer ({"status": 1} until set).
    void setResponse(const ScriptedResponse &response);
    void setHandler(Handler handler);
    /// Asked once per request whose headers have arrived and whose body has begun (target,
    /// body bytes so far, Content-Length): true closes the connection there, mid-body, before
    /// any answer.
    using BodyDropPredicate = std::function<bool(const QByteArray &target, qint64 received,
                                                 qint64 contentLength)>;
    void setDropInsideRequestBody(BodyDropPredicate predicate);

    QList<RecordedRequest> requests() const { return m_requests; }
    /// The most requests whose body was arriving at one time, over the server's life.
    int maxRequestsInProgress() const { return m_maxInProgress; }
    /// Body bytes sent by streamed replies, and how many of them the client closed.
    qint64 bytesStreamed() const { return m_streamed; }
    int streamsClosedByClient() const { return m_streamsClosed; }

private:
    void acceptConnections();
    void readFrom(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const RecordedRequest &request);
    void stream(QTcpSocket *socket, const ScriptedResponse &response);

    QTcpServer *m_server = nullptr;
    Handler m_handler;
    BodyDropPredicate m_dropInsideBody;
    QSet<QTcpSocket *> m_askedToDrop; // asked about the request now arriving
    QSet<QTcpSocket *> m_inProgress;  // a request's body is arriving
    int m_maxInProgress = 0;
    int m_accepted = 0;
    qint64 m_streamed = 0;
    int m_streamsClosed = 0;
    QList<RecordedRequest> m_requests;
    QMap<QTcpSocket *, QByteArray> m_buffers;
};

/// Runs the event loop until `done` holds or `timeoutMs` has passed; returns `done()`. A guard
/// against a hang, not a measure of speed.
bool waitUntil(const std::function<bool()> &done, int timeoutMs = 20'000);
