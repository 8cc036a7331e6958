// A reply of the upload storage, any bytes, read by the connection the storage upload sends its
// files through (libcurl's), with the storage upload's bounds (a byte cap, a silence limit, the
// body's and the reply's deadlines; no redirect is followed): the request comes back within its
// bounds, never with more of the body than the cap, and with a failure that says what went
// wrong. The server is plain sockets on a
// thread of its own that is done with each connection before the next input, so that an input
// keeps nothing and the leak check after each input stays on.
#include "FuzzSupport.h"

#include <platform/Http.h>

#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

constexpr qint64 kStorageFuzzReplyCap = 4096;
constexpr int kStorageFuzzBoundMilliseconds = 2000;

/// Answers one connection per input with the input's bytes: after the request has come, the
/// bytes, the end of its sending, then waits for the client to close.
class ReplyServer
{
public:
    ReplyServer()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0
            || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
            || ::listen(m_listener, 4) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            Fuzz::fail("no local port for the storage server");
        m_port = ntohs(address.sin_port);
        std::thread([this] { serve(); }).detach();
    }

    quint16 port() const { return m_port; }

    /// The next connection gets these bytes; they must stay until answered() holds.
    void expect(const uint8_t *data, size_t size)
    {
        m_data = data;
        m_size = size;
        m_done = false;
    }
    bool answered() const { return m_done.load(); }

private:
    void serve()
    {
        while (true) {
            const int socket = ::accept(m_listener, nullptr, nullptr);
            if (socket < 0)
                continue;
            // Nothing here may wait for ever on a client that went quiet.
            timeval limit{3, 0};
            ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
            answer(socket);
            ::close(socket);
            m_done = true;
        }
    }

    void answer(int socket)
    {
        // The request: its head and the body's one word, on stack memory.
        char request[4096];
        size_t got = 0;
        while (got < sizeof request) {
            const ssize_t n = ::recv(socket, request + got, sizeof request - got, 0);
            if (n <= 0)
                return;
            got += size_t(n);
            if (memmem(request, got, "storage-upload", 14))
                break;
        }
        const uint8_t *const data = m_data;
        const size_t size = m_size;
        size_t sent = 0;
        while (sent < size) {
            const ssize_t n = ::send(socket, data + sent, size - sent, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += size_t(n);
        }
        ::shutdown(socket, SHUT_WR);
        char sink[4096];
        while (::recv(socket, sink, sizeof sink, 0) > 0) {
        }
    }

    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<const uint8_t *> m_data = nullptr;
    std::atomic<size_t> m_size = 0;
    std::atomic<bool> m_done = false;
};

ReplyServer &replyServer()
{
    // Never destroyed: its thread serves until the process ends.
    static ReplyServer *const server = new ReplyServer;
    return *server;
}

} // namespace

void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    seeds.add(QStringLiteral("created"),
              "HTTP/1.1 201 Created\r\nContent-Type: application/xml\r\nContent-Length: 46\r\n\r\n"
              "<PostResponse><Key>albums/p/a.jpg</Key></PostResponse>");
    seeds.add(QStringLiteral("continue"),
              "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 0\r\n\r\n");
    seeds.add(QStringLiteral("redirect"),
              "HTTP/1.1 307 Temporary Redirect\r\nLocation: http://127.0.0.1:1/steal\r\n"
              "Content-Length: 0\r\n\r\n");
    seeds.add(QStringLiteral("chunked"),
              "HTTP/1.1 201 Created\r\nTransfer-Encoding: chunked\r\n\r\n"
              "4;x=y\r\nabcd\r\n10\r\n0123456789abcdef\r\n0\r\nTrailer: 1\r\n\r\n");
    seeds.add(QStringLiteral("endless-chunk"),
              "HTTP/1.1 201 Created\r\nTransfer-Encoding: chunked\r\n\r\n"
              "10\r\n0123456789abcdef\r\nFFFFFFFF\r\n01234");
    seeds.add(QStringLiteral("large"),
              "HTTP/1.1 201 Created\r\nContent-Length: 99999999999\r\n\r\nxxxx");
    seeds.add(QStringLiteral("until-close"), "HTTP/1.0 403 Forbidden\r\n\r\n<Error>denied</Error>");
    seeds.add(QStringLiteral("not-http"), "<html><body>502 Bad Gateway</body></html>\r\n\r\n");
    seeds.add(QStringLiteral("interim-only"),
              "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 102 Processing\r\n\r\n");
    seeds.add(QStringLiteral("head-cut"), "HTTP/1.1 201 Created\r\nContent-Type: text/x");
    seeds.add(QStringLiteral("lengths-disagree"),
              "HTTP/1.1 201 Created\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ReplyServer &server = replyServer();
    server.expect(data, size);
    Http::Reply reply;
    {
        // A connection per input, so that nothing of one input outlives it.
        const std::unique_ptr<Http::Connection> connection = Http::newConnection();
        Http::StreamedRequest request;
        request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/storage/").arg(server.port()));
        request.headers = {{"Content-Type", "application/octet-stream"}};
        request.body = {{"storage-upload", {}}};
        request.maxReplyBytes = kStorageFuzzReplyCap;
        request.transferTimeoutMilliseconds = kStorageFuzzBoundMilliseconds;
        request.bodyDeadlineMilliseconds = kStorageFuzzBoundMilliseconds;
        request.deadlineMilliseconds = kStorageFuzzBoundMilliseconds;
        reply = connection->send(request);
    }
    // The server's side is gone before the next input (its bytes are this input's).
    for (int waited = 0; !server.answered(); ++waited) {
        if (waited > 10'000)
            Fuzz::fail("the storage server never ended its connection");
        ::usleep(1000);
    }
    if (reply.body.size() > kStorageFuzzReplyCap)
        Fuzz::fail("a reply body past its cap was kept");
    if (reply.succeeded() != (reply.networkError == 0 && reply.abort == Http::Reply::Abort::None))
        Fuzz::fail("a reply's outcome disagrees with itself");
    if (reply.succeeded() && (reply.httpStatus < 200 || reply.httpStatus > 599))
        Fuzz::fail("a reply came with no final status");
    if (!reply.succeeded() && reply.failure == Http::Failure::None)
        Fuzz::fail("a failed reply names no failure");
    if ((reply.abort == Http::Reply::Abort::TooLarge) != (reply.failure == Http::Failure::TooLarge))
        Fuzz::fail("a reply too large is not said to be");
    return 0;
}
