// The cloud-proofing upload of an album package (a folder of a few hundred JPEGs, 500 MB unless
// FOLVARA_BENCH_UPLOAD_MB says otherwise) to a service on 127.0.0.1 that counts and discards the
// bodies, against curl posting the same files as the same forms, as many at a time, to the same
// server. Prints both throughputs and the peak memory after a small and after the full upload.
#include <cloud/CloudProofingRequestSigner.h>
#include <cloud/FVCloudProofingUploader.h>
#include <platform/Reachability.h>
#include <webapi/FVWebAPI.h>
#include <webapi/WebRequestFraming.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QUrlQuery>

#include <sys/resource.h>

#include <atomic>
#include <memory>
#include <vector>
#include <cstdio>

namespace {

const QString kBenchIdToken = QStringLiteral("bench-id-token");

/// A small HTTP/1.1 server on its own thread: the proofing steps answered as the service does,
/// storage POSTs counted and discarded as they stream in.
class DiscardingService final : public QObject
{
public:
    std::atomic<qint64> storedBytes = 0;
    std::atomic<int> storedFiles = 0;
    quint16 port = 0;

    void start()
    {
        m_server = new QTcpServer(this);
        m_server->listen(QHostAddress::LocalHost, 0);
        port = m_server->serverPort();
        connect(m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server->nextPendingConnection())
                serve(socket);
        });
    }

private:
    struct Connection
    {
        QByteArray head;
        qint64 remaining = -1; // body bytes still to come; -1 while reading the head
        QByteArray body;       // kept for service requests only
        QByteArray target;
        QByteArray userAgent;
    };

    void serve(QTcpSocket *socket)
    {
        auto state = std::make_shared<Connection>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, state] {
            while (socket->bytesAvailable() > 0) {
                if (state->remaining < 0) {
                    state->head += socket->read(64 * 1024);
                    const qsizetype end = state->head.indexOf("\r\n\r\n");
                    if (end < 0)
                        continue;
                    QByteArray rest = state->head.mid(end + 4);
                    parseHead(*state, state->head.left(end));
                    if (state->head.contains("Expect: 100-continue"))
                        socket->write("HTTP/1.1 100 Continue\r\n\r\n");
                    state->head.clear();
                    consume(*state, rest);
                } else {
                    consume(*state, socket->read(std::min<qint64>(state->remaining, 1 << 20)));
                }
                if (state->remaining == 0) {
                    socket->write(answer(*state));
                    state->remaining = -1;
                    state->body.clear();
                }
            }
        });
    }

    static void parseHead(Connection &state, const QByteArray &head)
    {
        const QList<QByteArray> lines = head.split('\n');
        state.target = lines.value(0).split(' ').value(1);
        state.remaining = 0;
        for (const QByteArray &raw : lines) {
            const QByteArray line = raw.trimmed();
            const qsizetype colon = line.indexOf(':');
            const QByteArray name = line.left(colon).toLower();
            if (name == "content-length")
                state.remaining = line.mid(colon + 1).trimmed().toLongLong();
            if (name == "user-agent")
                state.userAgent = line.mid(colon + 1).trimmed();
        }
    }

    void consume(Connection &state, const QByteArray &bytes)
    {
        state.remaining -= bytes.size();
        if (state.target.startsWith("/storage"))
            storedBytes += bytes.size();
        else
            state.body += bytes;
    }

    QByteArray answer(const Connection &state)
    {
        if (state.target.startsWith("/storage")) {
            ++storedFiles;
            return "HTTP/1.1 201 Created\r\nContent-Length: 0\r\n\r\n";
        }
        const QString path = QString::fromUtf8(state.target.mid(5));
        QVariantMap data;
        const QUrlQuery form(QString::fromUtf8(state.body));
        const auto field = [&](const char *name) {
            return form.queryItemValue(QLatin1String(name), QUrl::FullyDecoded);
        };
        if (path == QLatin1String("uploads/get_upload_url")) {
            data = {{"hash", CloudProofingRequestSigner::validateCloudProofingHashWithUserIdToken(
                                 kBenchIdToken, field("time"), QString::fromUtf8(state.userAgent),
                                 field("salt"), field("hash"))},
                    {"package_id", field("package_id")},
                    {"draft_number", 1},
                    {"login_token", "bench-login"},
                    {"fv_project_id", ""}};
        } else if (path == QLatin1String("uploads/get_upload_token")) {
            data = {{"token", "bench-access"}};
        } else if (path == QLatin1String("uploads/get_upload_params")) {
            data = {{"url", QStringLiteral("http://127.0.0.1:%1/storage/").arg(port)},
                    {"params", QVariantMap{{"policy", "bench-policy"}, {"signature", "s"}}}};
        } else if (path == QLatin1String("uploads/upload_album_xml")) {
            data = {{"new_resources", QStringList{QStringLiteral(".jpg")}}};
        } else if (path == QLatin1String("uploads/report_upload_end")) {
            data = {{"preview_url", "https://p/1"}, {"fv_project_id", ""}};
        }
        const QByteArray body =
            QJsonDocument::fromVariant(QVariantMap{{"status", 1}, {"data", data}}).toJson();
        return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
               + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    }

    QTcpServer *m_server = nullptr;
};

class BenchPanel final : public FVCloudProofingUploaderProtocol
{
public:
    std::atomic<bool> done = false;
    std::atomic<bool> failed = false;
    void cloudProofingRecivedTokenError(FVCloudProofingUploader &) override { failed = true; }
    void cloudProofingRecivedErrorDuringUploading(FVCloudProofingUploader &) override
    {
        failed = true;
    }
    void cloudProofingRecivedErrorDuringUploading(FVCloudProofingUploader &, bool) override
    {
        failed = true;
    }
    void cloudProofingUploaderFinishUploading(FVCloudProofingUploader &, const QString &,
                                              const QString &, const QString &) override
    {
        done = true;
    }
};

long peakMemoryMB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

void waitFor(const std::function<bool()> &condition)
{
    while (!condition())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

/// Seconds for the uploader to send the folder; negative on a failure.
double uploadWithUploader(FVWebAPI &api, const QString &folder)
{
    BenchPanel panel;
    auto uploader = FVCloudProofingUploader::create({.webAPI = &api, .manager = nullptr});
    uploader->setDelegate(&panel);
    uploader->setExportingWasFinished(true);
    QElapsedTimer timer;
    timer.start();
    uploader->startUploadWithQueryUserIdToken(kBenchIdToken, QStringLiteral("bench-pkg"), folder);
    waitFor([&] { return panel.done || panel.failed; });
    const double seconds = timer.nsecsElapsed() / 1e9;
    waitFor([&] { return !uploader->isFinishingUpload(); });
    uploader->setDelegate(nullptr);
    return panel.failed ? -1.0 : seconds;
}

/// Seconds for curl to post every file as the uploader's form: `width` processes, each posting
/// its share of the files one after the other over a kept connection (so process start-up does
/// not count against curl).
double uploadWithCurl(const QStringList &files, const QString &folder, quint16 port, int width)
{
    const QString url = QStringLiteral("http://127.0.0.1:%1/storage/").arg(port);
    QList<QStringList> arguments(width);
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString relative = files.at(i).mid(folder.size() + 1);
        QStringList &args = arguments[i % width];
        if (!args.isEmpty())
            args << QStringLiteral("--next");
        args << "-sS" << "-f" << "-o" << "/dev/null" << "-H" << "Expect:" << "-F"
             << "key=albums/bench-pkg/" + relative << "-F" << "policy=bench-policy" << "-F"
             << "signature=s" << "-F"
             << QStringLiteral("file=@%1;type=image/jpeg;filename=%2").arg(files.at(i), relative)
             << url;
    }
    QElapsedTimer timer;
    timer.start();
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const QStringList &args : std::as_const(arguments)) {
        if (args.isEmpty())
            continue;
        processes.push_back(std::make_unique<QProcess>());
        processes.back()->start(QStringLiteral("curl"), args);
    }
    bool ok = true;
    for (const auto &process : processes) {
        waitFor([&] { return process->state() == QProcess::NotRunning; });
        ok = ok && process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    }
    return ok ? timer.nsecsElapsed() / 1e9 : -1.0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int totalMB = qEnvironmentVariableIntValue("FOLVARA_BENCH_UPLOAD_MB") > 0
                            ? qEnvironmentVariableIntValue("FOLVARA_BENCH_UPLOAD_MB")
                            : 500;
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("export"));
    QDir().mkpath(folder + QStringLiteral("/spreads"));
    QFile::copy(QStringLiteral("/dev/null"), folder + QStringLiteral("/album.xml"));
    QFile xml(folder + QStringLiteral("/album.xml"));
    xml.open(QIODevice::WriteOnly);
    xml.write("<?xml version=\"1.0\"?><album/>");
    xml.close();

    // A photograph-like JPEG, each copy made distinct by a trailing marker the readers skip.
    QImage image(1800, 1200, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb((x / 7 + int(random.bounded(40))) % 256, (y / 5) % 256,
                           int(random.bounded(256)));
    }
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 92);
    }
    const int count = std::max(1, int((qint64(totalMB) << 20) / jpeg.size()));
    QStringList files;
    for (int i = 0; i < count; ++i) {
        const QString path = folder + QStringLiteral("/spreads/spread_%1.jpg").arg(i, 4, 10, QChar('0'));
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(jpeg);
        out.write(QByteArray::number(i));
        files.append(path);
    }
    std::printf("package: %d JPEGs, %.1f MB\n", count, count * double(jpeg.size()) / (1 << 20));

    QThread serverThread;
    DiscardingService service;
    service.moveToThread(&serverThread);
    serverThread.start();
    QMetaObject::invokeMethod(&service, [&service] { service.start(); },
                              Qt::BlockingQueuedConnection);
    const QString host = QStringLiteral("http://127.0.0.1:%1").arg(service.port);
    FVWebAPI::setServiceHosts(host, host);
    FVWebAPI api{std::unique_ptr<ReachabilityMonitor>()};

    const long before = peakMemoryMB();
    // A fifth of the package first: the peak must not grow with the full one.
    QTemporaryDir smallDir;
    const QString small = smallDir.filePath(QStringLiteral("export"));
    QDir().mkpath(small);
    QFile::copy(folder + QStringLiteral("/album.xml"), small + QStringLiteral("/album.xml"));
    for (int i = 0; i < std::max(1, count / 5); ++i)
        QFile::copy(files.at(i), small + QStringLiteral("/spread_%1.jpg").arg(i));
    uploadWithUploader(api, small);
    const long afterSmall = peakMemoryMB();

    service.storedBytes = 0;
    service.storedFiles = 0;
    const double ours = uploadWithUploader(api, folder);
    const long afterFull = peakMemoryMB();
    const qint64 ourBytes = service.storedBytes;
    const int ourFiles = service.storedFiles;

    service.storedBytes = 0;
    service.storedFiles = 0;
    const double curl = uploadWithCurl(files, folder, service.port,
                                       FVCloudProofingUploader::kMaxConcurrentStorageUploads);
    const qint64 curlBytes = service.storedBytes;

    const double mb = count * double(jpeg.size()) / (1 << 20);
    std::printf("uploader: %d files, %lld body bytes, %.2f s, %.1f MB/s\n", ourFiles,
                static_cast<long long>(ourBytes), ours, mb / ours);
    std::printf("curl x%d: %lld body bytes, %.2f s, %.1f MB/s\n",
                FVCloudProofingUploader::kMaxConcurrentStorageUploads,
                static_cast<long long>(curlBytes), curl, mb / curl);
    std::printf("throughput ratio uploader / curl: %.2f (goal >= 0.8)\n", curl / ours);
    std::printf("peak memory: %ld MB before, %ld MB after %d files, %ld MB after %d files\n",
                before, afterSmall, std::max(1, count / 5), afterFull, count);
    serverThread.quit();
    serverThread.wait();
    return ours > 0 && curl > 0 ? 0 : 1;
}
