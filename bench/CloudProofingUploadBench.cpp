// The cloud-proofing upload of an album package (about 500 MB of rendered versions unless
// FOLVARA_BENCH_UPLOAD_MB says otherwise) to a service on 127.0.0.1, against curl posting the
// same files as the same forms, as many at a time over kept connections, to the same server.
// The service names its new resources as the real one does (folder names, file paths, an
// extension), and its storage checks that every file it asked for arrived whole and nothing
// else did; a round that misses a file fails the benchmark. Five interleaved rounds; prints the
// median throughputs and their ratio, and the peak memory after a small and the full uploads.
#include <cloud/CloudProofingRequestSigner.h>
#include <cloud/FVCloudProofingUploader.h>
#include <platform/Reachability.h>
#include <webapi/FVWebAPI.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QUrlQuery>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Writes an export folder of JPEG versions and labels to a temporary directory, runs a small HTTP
// server inside the same process, and times uploads of that folder to it. Control starts in main,
// which lets the real uploader send a small package once and then alternates it with curl on the
// full one. Storage requests are reduced to a key, a length and a few last bytes, and
// checkDelivery drains that record after an upload and compares it with the files on disk. The
// list of new resources decides what the uploader should send, so main changes it only between
// uploads, when no request is being answered.
const QString kBenchIdToken = QStringLiteral("bench-id-token");
const QString kPackageId = QStringLiteral("bench-pkg");
constexpr int kRounds = 5;
constexpr int kServerThreads = 4;
// Length of the index that writeDistinct puts at the end of a generated image. The storage keeps
// as many last bytes of a file, so two files with equal pictures and equal sizes can still be told
// apart.
constexpr qsizetype kMarkerBytes = 16;

/// What the storage got of one file: the bytes of its file part and their last few.
struct StoredFile
{
    qint64 bytes = 0;
    QByteArray ending;
};

/// A small HTTP/1.1 server: the proofing steps answered as the service does, storage POSTs
/// read as they stream in (each connection on one of a few threads), their multipart bodies
/// taken apart on the way: the key, the file part's length and its last bytes.
class BenchService final : public QTcpServer
{
public:
    QStringList newResources;
    quint16 port = 0;

    // Starts the worker threads at once. A context object lives on its worker and serves as the
    // target for calls to that thread and as the parent of the sockets served there.
    BenchService()
    {
        for (int i = 0; i < kServerThreads; ++i) {
            m_threads.push_back(std::make_unique<QThread>());
            m_contexts.push_back(std::make_unique<QObject>());
            m_contexts.back()->moveToThread(m_threads.back().get());
            m_threads.back()->start();
        }
    }
    ~BenchService() override
    {
        // Sockets have to be deleted on the thread they live on, so their deletion is queued there
        // and waited for while the event loop still runs. Only then is the thread told to quit,
        // because a blocking call to a stopped loop would never return.
        for (size_t i = 0; i < m_threads.size(); ++i) {
            QMetaObject::invokeMethod(
                m_contexts[i].get(), [context = m_contexts[i].get()] {
                    qDeleteAll(context->children());
                },
                Qt::BlockingQueuedConnection);
            m_threads[i]->quit();
            m_threads[i]->wait();
        }
    }

    // Has to run on the thread the server lives on. Port 0 lets the system choose a free port,
    // which is stored for the other threads to read once this call has returned.
    bool start()
    {
        if (!listen(QHostAddress::LocalHost, 0))
            return false;
        port = serverPort();
        return true;
    }

    // Hands over the record and leaves an empty map behind, so the next check sees only what
    // arrived since this one.
    QMap<QString, StoredFile> takeStored()
    {
        QMutexLocker lock(&m_mutex);
        return std::exchange(m_stored, {});
    }
    // Counts storage forms that could not be taken apart and keys that came twice. The count is
    // never reset, so one such request also fails the checks that follow.
    int extraStorageRequests() const { return m_malformed; }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        // Connections are dealt out in turn: with four threads the fifth connection lands on the
        // first thread again.
        QObject *context = m_contexts[size_t(m_next++ % kServerThreads)].get();
        QMetaObject::invokeMethod(context, [this, context, descriptor] {
            // The socket is created inside the queued call, so that it belongs to the worker
            // thread and its signals are handled there. Qt requires parent and child to share a
            // thread.
            auto *socket = new QTcpSocket(context);
            socket->setSocketDescriptor(descriptor);
            serve(socket);
        });
    }

private:
    struct Connection
    {
        QByteArray head;
        qint64 remaining = -1; // body bytes still to come; -1 while reading the head
        QByteArray target;
        QByteArray userAgent;
        QByteArray boundary;
        QByteArray body;     // the service's requests; the start of a storage body
        qint64 bodyBytes = 0;
        QByteArray ending;   // the last bytes of a storage body
        // Allocated once per connection and reused for its reads. With the server in the
        // benchmark's own process, this 1 MiB also counts in the peak memory that main prints.
        std::vector<char> buffer = std::vector<char>(1 << 20);
    };

    void serve(QTcpSocket *socket)
    {
        // The state is shared with the readyRead handler and freed when the socket and its
        // connections go. It outlives single requests because clients keep their connections open
        // for several forms.
        auto state = std::make_shared<Connection>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, state] {
            while (socket->bytesAvailable() > 0) {
                if (state->remaining < 0) {
                    // A read may end in the middle of the head, so the pieces are joined until the
                    // blank line shows up.
                    state->head += socket->read(64 * 1024);
                    const qsizetype end = state->head.indexOf("\r\n\r\n");
                    if (end < 0)
                        continue;
                    // The same read can already hold the start of the body. Those bytes go through
                    // consume like later ones, otherwise the count of remaining bytes would never
                    // reach zero.
                    const QByteArray rest = state->head.mid(end + 4);
                    parseHead(*state, state->head.left(end));
                    state->head.clear();
                    consume(*state, rest.constData(), rest.size());
                } else {
                    const qint64 n = socket->read(
                        state->buffer.data(),
                        std::min<qint64>(state->remaining, qint64(state->buffer.size())));
                    if (n <= 0)
                        break;
                    consume(*state, state->buffer.data(), n);
                }
                // Reached in the same pass for a request without a body, as parseHead leaves zero
                // bytes to come. The handler relies on the client waiting for this answer before
                // it sends another request, since body bytes are counted and not searched for a
                // next head.
                if (state->remaining == 0) {
                    socket->write(answer(*state));
                    // Back to reading a head. The body fields are emptied because the offsets and
                    // lengths in store are counted from the start of one body.
                    state->remaining = -1;
                    state->body.clear();
                    state->ending.clear();
                    state->bodyBytes = 0;
                }
            }
        });
    }

    // Takes the target from the request line and three headers from the rest. For "POST /storage/
    // HTTP/1.1" the second word, "/storage/", becomes the target. Splitting at line feeds leaves a
    // carriage return on each line, which trimmed removes.
    static void parseHead(Connection &state, const QByteArray &head)
    {
        const QList<QByteArray> lines = head.split('\n');
        state.target = lines.value(0).split(' ').value(1);
        // Without a Content-Length header the request counts as having no body and is answered
        // right away.
        state.remaining = 0;
        for (const QByteArray &raw : lines) {
            const QByteArray line = raw.trimmed();
            const qsizetype colon = line.indexOf(':');
            const QByteArray name = line.left(colon).toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-length")
                state.remaining = value.toLongLong();
            else if (name == "user-agent")
                state.userAgent = value;
            else if (name == "content-type" && value.contains("boundary="))
                state.boundary = value.mid(value.indexOf("boundary=") + 9);
        }
    }

    static void consume(Connection &state, const char *bytes, qint64 size)
    {
        state.remaining -= size;
        // Requests to the service proper are small forms that answer parses as a whole, so their
        // body is kept complete.
        if (!state.target.startsWith("/storage")) {
            state.body.append(bytes, size);
            return;
        }
        // The head of the form and the closing delimiter are all a storage keeps.
        if (state.body.size() < 64 * 1024)
            state.body.append(bytes, std::min<qint64>(size, 64 * 1024 - state.body.size()));
        state.bodyBytes += size;
        // The closing delimiter may be split over two reads, so the end of this chunk is joined to
        // the earlier ending before cutting back to 256 bytes. A chunk of 10 bytes adds 10, one of
        // 1 MiB its last 256. That leaves room for the delimiter and the 16 marker bytes, as a
        // multipart boundary has at most 70 characters.
        state.ending.append(bytes + std::max<qint64>(0, size - 256),
                            std::min<qint64>(size, 256));
        if (state.ending.size() > 256)
            state.ending = state.ending.right(256);
    }

    // Runs on the worker thread of the connection. Storage gets a 201 even for a form that store
    // could not take apart, so a bad form shows up in checkDelivery and not as a failed upload.
    // The stated Content-Length lets the client reuse the connection.
    QByteArray answer(const Connection &state)
    {
        if (state.target.startsWith("/storage")) {
            store(state);
            return "HTTP/1.1 201 Created\r\nContent-Length: 0\r\n\r\n";
        }
        // Drops the first five characters of the target, so that the rest can be compared with
        // names such as "uploads/get_upload_url".
        const QString path = QString::fromUtf8(state.target.mid(5));
        QVariantMap data;
        const QUrlQuery form(QString::fromUtf8(state.body));
        const auto field = [&](const char *name) {
            return form.queryItemValue(QLatin1String(name), QUrl::FullyDecoded);
        };
        if (path == QLatin1String("uploads/get_upload_url")) {
            // The reply hash is computed from the time, salt and hash of the request, its
            // User-Agent header and the token the uploader was started with. This is why parseHead
            // keeps the User-Agent.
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
            // Sends the uploader back to this same server: targets below /storage are the ones
            // that consume and answer treat as file uploads.
            data = {{"url", QStringLiteral("http://127.0.0.1:%1/storage/").arg(port)},
                    {"params", QVariantMap{{"policy", "bench-policy"}, {"signature", "s"}}}};
        } else if (path == QLatin1String("uploads/upload_album_xml")) {
            data = {{"new_resources", newResources}};
        } else if (path == QLatin1String("uploads/report_upload_end")) {
            data = {{"preview_url", "https://p/1"}, {"fv_project_id", ""}};
        }
        const QByteArray body =
            QJsonDocument::fromVariant(QVariantMap{{"status", 1}, {"data", data}}).toJson();
        return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
               + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    }

    // Finds the key and the start of the file in the kept beginning of the body, and the end of
    // the file from the kept ending. Both form fields must therefore begin within the first 64
    // KiB. Nothing is recorded for a form that lacks one of them or does not end in its closing
    // delimiter.
    void store(const Connection &state)
    {
        const QByteArray keyStart = "name=\"key\"\r\n\r\n";
        const qsizetype keyAt = state.body.indexOf(keyStart);
        const qsizetype fileHeader = state.body.indexOf("name=\"file\"");
        const qsizetype fileAt =
            fileHeader < 0 ? -1 : state.body.indexOf("\r\n\r\n", fileHeader);
        const QByteArray tail = "\r\n--" + state.boundary + "--\r\n";
        if (keyAt < 0 || fileAt < 0 || state.boundary.isEmpty() || !state.ending.endsWith(tail)) {
            ++m_malformed;
            return;
        }
        const qsizetype keyEnd = state.body.indexOf("\r\n", keyAt + keyStart.size());
        const QString key = QString::fromUtf8(
            state.body.mid(keyAt + keyStart.size(), keyEnd - keyAt - keyStart.size()));
        StoredFile stored;
        // What is left after removing everything before and after the file. With fileAt at 600, a
        // boundary of 30 characters (a tail of 38) and a body of 10,642 bytes, the file has 10,642
        // - 604 - 38 = 10,000 bytes.
        stored.bytes = state.bodyBytes - (fileAt + 4) - tail.size();
        const QByteArray beforeTail = state.ending.left(state.ending.size() - tail.size());
        stored.ending = beforeTail.right(kMarkerBytes);
        // Storage forms finish on several worker threads at once and share this map with
        // takeStored, hence the lock.
        QMutexLocker lock(&m_mutex);
        if (m_stored.contains(key))
            ++m_malformed; // sent twice
        m_stored.insert(key, stored);
    }

    std::vector<std::unique_ptr<QThread>> m_threads;
    std::vector<std::unique_ptr<QObject>> m_contexts;
    std::atomic<int> m_next = 0;
    QMutex m_mutex;
    QMap<QString, StoredFile> m_stored;
    std::atomic<int> m_malformed = 0;
};

// Turns the uploader's callbacks into two flags that uploadWithUploader polls. The error callbacks
// are not told apart, since any of them ends the measurement.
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
    // Linux reports this value in KiB. It is a high-water mark that never falls, so the small
    // upload has to be measured before the full one. It covers this process with its server
    // threads, but not the curl processes.
    return usage.ru_maxrss / 1024;
}

// Keeps the main thread's event loop turning while it waits, so that queued signals, timers and
// process notifications are still delivered.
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
    // The package is already complete on disk, so the uploader is told that no more files will be
    // exported.
    uploader->setExportingWasFinished(true);
    QElapsedTimer timer;
    timer.start();
    uploader->startUploadWithQueryUserIdToken(kBenchIdToken, kPackageId, folder);
    waitFor([&] { return panel.done || panel.failed; });
    // The time is taken when the outcome is reported. The wait for the uploader to wind down comes
    // afterwards and is not counted, but it keeps one upload from running into the next.
    const double seconds = timer.nsecsElapsed() / 1e9;
    waitFor([&] { return !uploader->isFinishingUpload(); });
    // The panel lives on this stack frame, so the uploader must let go of it before the function
    // returns.
    uploader->setDelegate(nullptr);
    if (panel.failed)
        std::printf("the uploader failed: %s\n", qPrintable(uploader->lastFailureReason()));
    return panel.failed ? -1.0 : seconds;
}

/// Seconds for curl to post every file as the uploader's form: `width` processes, each posting
/// its share of the files one after the other over a kept connection (so process start-up does
/// not count against curl).
double uploadWithCurl(const QStringList &files, const QString &folder, quint16 port, int width)
{
    const QString url = QStringLiteral("http://127.0.0.1:%1/storage/").arg(port);
    QList<QStringList> arguments(width);
    // File i goes to process i modulo width, which spreads the large, middle and small versions
    // over the processes. With a width of 4, the first process gets files 0, 4, 8 and so on.
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString relative = files.at(i).mid(folder.size() + 1);
        QStringList &args = arguments[i % width];
        // The separator starts a new transfer with its own options, which is why the full set of
        // options is repeated for every file.
        if (!args.isEmpty())
            args << QStringLiteral("--next");
        // The empty Expect header stops curl from asking for a "100 Continue" before large bodies;
        // this server never sends one, so curl would sit out a timeout. With -f an HTTP error
        // becomes a non-zero exit code. The key has the form that checkDelivery looks up.
        args << "-sS" << "-f" << "-o" << "/dev/null" << "-H" << "Expect:" << "-F"
             << "key=albums/" + kPackageId + "/" + relative << "-F" << "policy=bench-policy"
             << "-F" << "signature=s" << "-F"
             << QStringLiteral("file=@%1;type=image/jpeg;filename=%2").arg(files.at(i), relative)
             << url;
    }
    QElapsedTimer timer;
    timer.start();
    std::vector<std::unique_ptr<QProcess>> processes;
    // With fewer files than processes some lists stay empty, and curl is not started for them.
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

// Yields the whole file if it is shorter than the marker, and nothing if it cannot be opened.
QByteArray fileEnding(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(std::max<qint64>(0, file.size() - kMarkerBytes)))
        return {};
    return file.readAll();
}

/// Every wanted file arrived whole under its key, and nothing else did; says what is wrong.
bool checkDelivery(const char *who, BenchService &service, const QStringList &wanted,
                   const QString &folder)
{
    const QMap<QString, StoredFile> stored = service.takeStored();
    int missing = 0;
    int damaged = 0;
    for (const QString &path : wanted) {
        const QString key = QStringLiteral("albums/%1/%2").arg(kPackageId, path.mid(folder.size() + 1));
        const auto found = stored.constFind(key);
        if (found == stored.cend())
            ++missing;
        else if (found->bytes != QFileInfo(path).size() || found->ending != fileEnding(path))
            ++damaged;
    }
    // Stored files that match no wanted one. With 10 wanted, 1 missing and 11 stored, 9 of the
    // stored files are accounted for and 2 are extra.
    const qsizetype extra = stored.size() - (wanted.size() - missing);
    const int malformed = service.extraStorageRequests();
    if (missing == 0 && damaged == 0 && extra == 0 && malformed == 0)
        return true;
    std::printf("%s: FAILED: %d of %lld files missing, %d damaged, %lld not asked for, %d "
                "malformed or repeated\n",
                who, missing, static_cast<long long>(wanted.size()), damaged,
                static_cast<long long>(extra), malformed);
    return false;
}

// Sorts its own copy, so the caller's rounds keep their order. Five values give the third
// smallest, an even number the upper of the two middle ones, and none gives 0.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

QByteArray jpegOf(int width, int height, int seed)
{
    // Photograph-like noise over gradients.
    QImage image(width, height, QImage::Format_RGB32);
    // The fixed seed makes the same pictures on every run, so file sizes are comparable between
    // runs. The noise keeps JPEG from shrinking them to almost nothing.
    QRandomGenerator random{quint32(seed)};
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb((x / 7 + int(random.bounded(40))) % 256, (y / 5 + seed) % 256,
                           int(random.bounded(256)));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 92);
    return bytes;
}

bool writeDistinct(const QString &path, const QByteArray &bytes, int index)
{
    // Each copy distinct by a trailing marker the readers skip.
    QDir().mkpath(QFileInfo(path).path());
    QFile out(path);
    // The index is padded on the left to 16 bytes: 12 becomes fourteen "#" and "12". A short write
    // counts as a failure.
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size()
           && out.write(QByteArray::number(index).rightJustified(kMarkerBytes, '#'))
                  == kMarkerBytes;
}

/// The export folder as the exporter leaves it: "album.xml", a folder per resource with its
/// rendered versions, a few labels; the service's resources, and the files they select.
struct Package
{
    QString folder;
    QStringList resources;
    QStringList wanted;
    qint64 wantedBytes = 0;
};

bool makePackage(const QString &folder, qint64 totalBytes, Package *package)
{
    package->folder = folder;
    const QByteArray large = jpegOf(1800, 1200, 7);
    const QByteArray middle = jpegOf(1024, 683, 8);
    const QByteArray small = jpegOf(120, 80, 9);
    const QByteArray label = [] {
        QImage image(300, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }();
    // The album file is not put on the wanted list, so its arrival at the storage would be counted
    // as not asked for.
    QFile xml(folder + QStringLiteral("/album.xml"));
    QDir().mkpath(folder);
    if (!xml.open(QIODevice::WriteOnly) || xml.write("<?xml version=\"1.0\"?><album/>") <= 0)
        return false;
    xml.close();
    const qint64 perResource = large.size() + middle.size() + small.size() + 3 * kMarkerBytes;
    // At least two resources, so that both ways of naming them occur: with a count of 2, the first
    // is named by its folder and the second by its files.
    const int count = std::max(2, int(totalBytes / perResource));
    int index = 0;
    // The index runs on through the whole package, so no two files share a marker. The wanted size
    // is read back from disk and so includes the markers.
    const auto add = [&](const QString &relative, const QByteArray &bytes, bool wanted) {
        const QString path = folder + QLatin1Char('/') + relative;
        if (!writeDistinct(path, bytes, index++))
            return false;
        if (wanted) {
            package->wanted.append(path);
            package->wantedBytes += QFileInfo(path).size();
        }
        return true;
    };
    for (int i = 0; i < count; ++i) {
        const QString id = QString::fromLatin1(
            QCryptographicHash::hash(QByteArray::number(i), QCryptographicHash::Md5).toHex());
        const QString resource = QStringLiteral("Resources/") + id;
        // The first half named by their folder, the second by the files the service lacks.
        const bool byFolder = i < count / 2;
        if (byFolder) {
            package->resources.append(id);
        } else {
            package->resources.append(id + QStringLiteral("/original_2048x2048.jpg"));
            package->resources.append(id + QStringLiteral("/original_1024x1024.jpg"));
        }
        // The smallest version is written for every resource but asked for only in the first half.
        // An uploader that sends the whole folder of a second-half resource is caught by the count
        // of extra files.
        if (!add(resource + QStringLiteral("/original_2048x2048.jpg"), large, true)
            || !add(resource + QStringLiteral("/original_1024x1024.jpg"), middle, true)
            || !add(resource + QStringLiteral("/original_120x120.jpg"), small, byFolder))
            return false;
    }
    // Labels by their extension.
    package->resources.append(QStringLiteral(".png"));
    for (int i = 0; i < 8; ++i) {
        if (!add(QStringLiteral("Labels/label_%1.png").arg(i), label, true))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Unset, zero, negative or unreadable values fall back to 500.
    const int totalMB = qEnvironmentVariableIntValue("FOLVARA_BENCH_UPLOAD_MB") > 0
                            ? qEnvironmentVariableIntValue("FOLVARA_BENCH_UPLOAD_MB")
                            : 500;
    QTemporaryDir dir;
    Package package;
    // Widened to 64 bits before the shift, as 2048 MB would already overflow a 32-bit int.
    if (!makePackage(dir.filePath(QStringLiteral("export")), qint64(totalMB) << 20, &package)) {
        std::printf("the package could not be written\n");
        return 1;
    }
    const double mb = package.wantedBytes / double(1 << 20);
    std::printf("package: %lld files asked for by %lld resources, %.1f MB\n",
                static_cast<long long>(package.wanted.size()),
                static_cast<long long>(package.resources.size()), mb);

    QThread serverThread;
    BenchService service;
    service.newResources = package.resources;
    // The server gets a thread of its own because the main thread is busy driving the uploader's
    // events. The blocking call to start makes the result and the port ready to read when it
    // returns.
    service.moveToThread(&serverThread);
    serverThread.start();
    bool listening = false;
    QMetaObject::invokeMethod(&service, [&] { listening = service.start(); },
                              Qt::BlockingQueuedConnection);
    if (!listening) {
        std::printf("no local port for the service\n");
        return 1;
    }
    const QString host = QStringLiteral("http://127.0.0.1:%1").arg(service.port);
    FVWebAPI::setServiceHosts(host, host);
    FVWebAPI api{std::unique_ptr<ReachabilityMonitor>()};
    const int width = FVCloudProofingUploader::kMaxConcurrentStorageUploads;
    bool ok = true;

    // Taken after the package was written, so the memory used for encoding the images is already
    // part of this figure.
    const long before = peakMemoryMB();
    // A fifth of the package first: the peak must not grow with the full one.
    QTemporaryDir smallDir;
    Package smaller;
    makePackage(smallDir.filePath(QStringLiteral("export")), (qint64(totalMB) << 20) / 5, &smaller);
    service.newResources = smaller.resources;
    // Here and below the call stands before "&& ok", so it runs even after a failure. In
    // checkDelivery this also empties the storage for the next upload.
    ok = uploadWithUploader(api, smaller.folder) > 0 && ok;
    ok = checkDelivery("uploader (small)", service, smaller.wanted, smaller.folder) && ok;
    const long afterSmall = peakMemoryMB();
    service.newResources = package.resources;

    std::vector<double> ours;
    std::vector<double> theirs;
    std::vector<double> ratios;
    for (int round = 0; round < kRounds && ok; ++round) {
        // Each goes first in turn, so that a drift of the machine falls on both.
        double ourSeconds = -1.0;
        double curlSeconds = -1.0;
        for (int turn = 0; turn < 2; ++turn) {
            // Rounds 0, 2 and 4 start with the uploader, rounds 1 and 3 with curl.
            if ((turn + round) % 2 == 0) {
                ourSeconds = uploadWithUploader(api, package.folder);
                ok = checkDelivery("uploader", service, package.wanted, package.folder) && ok;
            } else {
                curlSeconds = uploadWithCurl(package.wanted, package.folder, service.port, width);
                ok = checkDelivery("curl", service, package.wanted, package.folder) && ok;
            }
        }
        if (ourSeconds <= 0 || curlSeconds <= 0) {
            ok = false;
            break;
        }
        ours.push_back(ourSeconds);
        theirs.push_back(curlSeconds);
        // Both sides send the same bytes, so the ratio of throughputs is the inverse ratio of
        // times: 2.0 s for curl and 2.5 s for the uploader give 0.8.
        ratios.push_back(curlSeconds / ourSeconds);
        std::printf("round %d: uploader %.2f s (%.0f MB/s), curl x%d %.2f s (%.0f MB/s), ratio "
                    "%.2f\n",
                    round + 1, ourSeconds, mb / ourSeconds, width, curlSeconds, mb / curlSeconds,
                    curlSeconds / ourSeconds);
    }
    const long afterFull = peakMemoryMB();
    if (ok) {
        std::printf("uploader: median %.2f s, %.0f MB/s\n", median(ours), mb / median(ours));
        std::printf("curl x%d: median %.2f s, %.0f MB/s\n", width, median(theirs),
                    mb / median(theirs));
        // The goal is only printed. The exit code depends on complete deliveries and successful
        // runs, not on speed.
        std::printf("throughput ratio uploader / curl (median of %d interleaved rounds): %.2f "
                    "(goal >= 0.8)\n",
                    kRounds, median(ratios));
    }
    std::printf("peak memory: %ld MB before, %ld MB after %lld files, %ld MB after %lld files\n",
                before, afterSmall, static_cast<long long>(smaller.wanted.size()), afterFull,
                static_cast<long long>(package.wanted.size()));
    // The listening socket is closed on the thread it belongs to, while that thread's event loop
    // can still take the call.
    QMetaObject::invokeMethod(&service, [&] { service.close(); }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    return ok ? 0 : 1;
}
