// Three requests over one kept storage connection (libcurl's) to a loopback server that sends
// an unasked reply a few milliseconds after its first reply: whatever the timing, a request
// that succeeds has its own reply, never the stray nor another request's. A stray that only
// came once the next request's head had gone out cannot be told from a reply by any client;
// such an input checks only the bounds. The server is plain sockets on threads that end with
// the input, so that an input keeps nothing and the leak check after each input stays on.
//
// The input: byte 0 the stray's delay after the first reply (ms, 0: in the same write),
// byte 1 the pause before the second request (ms), byte 2 flags (1: the third request is a
// large body the server never reads; 2: the server's own replies are 503), byte 3 the
// stray's status.
#include "FuzzSupport.h"

#include <platform/Http.h>

#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kBoundMilliseconds = 400;
constexpr qsizetype kLargeBody = 1 << 20;

struct Script
{
    int strayMilliseconds = 0;
    int pauseMilliseconds = 0;
    bool largeUnreadThird = false;
    int replyStatus = 201;
    int strayStatus = 201;
};

Script scriptOf(const uint8_t *data, size_t size)
{
    const auto byte = [&](size_t at) { return at < size ? data[at] : uint8_t(0); };
    static const int strayStatuses[] = {201, 200, 204, 503};
    Script script;
    script.strayMilliseconds = byte(0) % 16;
    script.pauseMilliseconds = byte(1) % 16;
    script.largeUnreadThird = (byte(2) & 1) != 0;
    script.replyStatus = (byte(2) & 2) != 0 ? 503 : 201;
    script.strayStatus = strayStatuses[byte(3) % 4];
    return script;
}

QByteArray replyBytes(int status, const QByteArray &body)
{
    return "HTTP/1.1 " + QByteArray::number(status) + " Said\r\nContent-Length: "
           + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

/// The server of one input: every request whose body it reads whole ("req-<n>") gets the body
/// "reply-to-req-<n>"; the first one is followed by the stray. A large body is never read.
class StrayServer
{
public:
    explicit StrayServer(const Script &script)
        : m_script(script)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0
            || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
            || ::listen(m_listener, 8) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            Fuzz::fail("no local port for the storage server");
        m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] { accept(); });
    }
    ~StrayServer()
    {
        ::shutdown(m_listener, SHUT_RDWR);
        m_acceptor.join();
        ::close(m_listener);
        std::lock_guard lock(m_mutex);
        for (std::thread &thread : m_connections)
            thread.join();
    }

    quint16 port() const { return m_port; }
    /// The stray went out after the next request's head had come.
    bool strayCameLate() const { return m_strayLate.load(); }

private:
    void accept()
    {
        while (true) {
            const int socket = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (socket < 0)
                return;
            std::lock_guard lock(m_mutex);
            m_connections.emplace_back([this, socket] {
                serve(socket);
                ::close(socket);
            });
        }
    }

    void serve(int socket)
    {
        timeval limit{2, 0};
        ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        QByteArray pending;
        while (true) {
            qsizetype end = -1;
            qint64 length = 0;
            while (true) {
                end = pending.indexOf("\r\n\r\n");
                if (end >= 0) {
                    const QByteArray head = pending.left(end).toLower();
                    const qsizetype at = head.indexOf("content-length:");
                    const qsizetype lineEnd = head.indexOf('\r', at);
                    length = at < 0 ? 0
                                    : head.mid(at + 15, (lineEnd < 0 ? head.size() : lineEnd) - at - 15)
                                          .trimmed()
                                          .toLongLong();
                    // A large body is left unread: its sender stalls.
                    if (length >= kLargeBody) {
                        // Until the client gives up and closes.
                        pollfd descriptor{socket, POLLRDHUP, 0};
                        ::poll(&descriptor, 1, kBoundMilliseconds * 5);
                        return;
                    }
                    if (pending.size() >= end + 4 + length)
                        break;
                }
                char buffer[16384];
                const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
                if (got <= 0)
                    return;
                pending.append(buffer, qsizetype(got));
            }
            const QByteArray body = pending.mid(end + 4, length);
            pending.remove(0, end + 4 + length);
            const QByteArray reply = replyBytes(m_script.replyStatus, "reply-to-" + body);
            if (body != "req-1") {
                sendAll(socket, reply);
                continue;
            }
            const QByteArray stray = replyBytes(m_script.strayStatus, "stray");
            if (m_script.strayMilliseconds == 0) {
                sendAll(socket, reply + stray);
                continue;
            }
            sendAll(socket, reply);
            ::usleep(useconds_t(m_script.strayMilliseconds) * 1000);
            sendAll(socket, stray);
            int unread = 0;
            ::ioctl(socket, FIONREAD, &unread);
            if (unread > 0 || !pending.isEmpty())
                m_strayLate = true;
        }
    }

    static void sendAll(int socket, const QByteArray &bytes)
    {
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n =
                ::send(socket, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += n;
        }
    }

    const Script m_script;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_strayLate = false;
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::vector<std::thread> m_connections; // under m_mutex
};

Http::StreamedRequest requestTo(quint16 port, const QByteArray &body)
{
    Http::StreamedRequest request;
    request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/storage/").arg(port));
    request.headers = {{"Content-Type", "application/octet-stream"}};
    request.body = {{body, {}}};
    request.maxReplyBytes = 4096;
    request.transferTimeoutMilliseconds = kBoundMilliseconds;
    request.bodyDeadlineMilliseconds = kBoundMilliseconds;
    request.deadlineMilliseconds = kBoundMilliseconds;
    return request;
}

} // namespace

void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    seeds.add(QStringLiteral("stray-in-the-reply"), QByteArray("\x00\x00\x00\x00", 4));
    seeds.add(QStringLiteral("stray-while-idle"), QByteArray("\x05\x0a\x00\x00", 4));
    seeds.add(QStringLiteral("stray-as-the-head-goes"), QByteArray("\x0a\x0a\x00\x01", 4));
    seeds.add(QStringLiteral("stray-then-unread-large"), QByteArray("\x0f\x0f\x03\x03", 4));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Script script = scriptOf(data, size);
    std::vector<Http::Reply> replies;
    bool strayLate = false;
    {
        StrayServer server(script);
        const std::unique_ptr<Http::Connection> connection = Http::newConnection();
        replies.push_back(connection->send(requestTo(server.port(), "req-1")));
        std::this_thread::sleep_for(std::chrono::milliseconds(script.pauseMilliseconds));
        replies.push_back(connection->send(requestTo(server.port(), "req-2")));
        Http::StreamedRequest third = requestTo(server.port(), "req-3");
        if (script.largeUnreadThird)
            third.body = {{QByteArray(kLargeBody, 'x'), {}}};
        replies.push_back(connection->send(third));
        strayLate = server.strayCameLate();
    }
    for (size_t i = 0; i < replies.size(); ++i) {
        const Http::Reply &reply = replies[i];
        if (reply.succeeded() != (reply.networkError == 0 && reply.abort == Http::Reply::Abort::None))
            Fuzz::fail("a reply's outcome disagrees with itself");
        if (!reply.succeeded() && reply.failure == Http::Failure::None)
            Fuzz::fail("a failed reply names no failure");
        if (strayLate || !reply.succeeded())
            continue;
        // What answers a request is its own reply.
        if (reply.body != "reply-to-req-" + QByteArray::number(int(i) + 1))
            Fuzz::fail("a request was answered by a reply that is not its own");
    }
    if (replies[0].body != "reply-to-req-1")
        Fuzz::fail(qPrintable(QStringLiteral("the first request lost its reply (%1: %2)")
                                  .arg(replies[0].httpStatus)
                                  .arg(replies[0].errorString)));
    return 0;
}
