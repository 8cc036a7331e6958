#include <webapi/FVWebAPIFileUpload.h>
#include <webapi/MultipartFileStream.h>
#include <webapi/WebRequestFraming.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

QByteArray streamReadAll(MultipartFileStream &stream, qint64 chunk)
{
    QByteArray all;
    QByteArray buffer(int(chunk), Qt::Uninitialized);
    while (!stream.atEnd()) {
        const qint64 n = stream.read(buffer.data(), chunk);
        if (n <= 0)
            break;
        all.append(buffer.constData(), n);
    }
    return all;
}

} // namespace

TEST(MultipartFileStreamTest, StreamsTheSameBytesAsTheWholeBody)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("spread \"1\".jpg"));
    QByteArray file(200'003, Qt::Uninitialized);
    for (qsizetype i = 0; i < file.size(); ++i)
        file[i] = char(i * 31 + 7);
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(file);
    out.close();

    const QList<WebRequestFraming::FormPair> pairs = {
        {QStringLiteral("key"), QStringLiteral("albums/P/spreads/spread \"1\".jpg")},
        {QStringLiteral("policy"), QStringLiteral("p\r\nq")}};
    FVWebAPIFileUpload part = FVWebAPIFileUpload::defaultAmasonFileUploadDictionaryWithUrl(
        QStringLiteral("https://bucket.example/"), file, QStringLiteral("spreads/spread \"1\".jpg"));
    const QByteArray boundary = WebRequestFraming::newBoundary();
    const QByteArray whole = WebRequestFraming::multipartBody(pairs, part, boundary);

    part.fileData.clear();
    for (const qint64 chunk : {1LL, 7LL, 4096LL, 1LL << 20}) {
        SCOPED_TRACE(chunk);
        MultipartFileStream stream(pairs, part, path, boundary);
        ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
        EXPECT_EQ(stream.size(), whole.size());
        EXPECT_EQ(stream.fileSize(), file.size());
        if (chunk == 1) {
            // Too slow byte by byte over the whole body: the head and a bit of the file.
            EXPECT_EQ(stream.read(300), whole.left(300));
            continue;
        }
        const QByteArray streamed = streamReadAll(stream, chunk);
        ASSERT_EQ(streamed.size(), whole.size());
        qsizetype firstDifference = -1;
        for (qsizetype i = 0; i < whole.size() && firstDifference < 0; ++i) {
            if (streamed.at(i) != whole.at(i))
                firstDifference = i;
        }
        EXPECT_EQ(firstDifference, -1);
        // A resend starts again from the beginning.
        ASSERT_TRUE(stream.seek(0));
        EXPECT_EQ(stream.readAll(), whole);
        ASSERT_TRUE(stream.seek(whole.size() - 50));
        EXPECT_EQ(stream.readAll(), whole.right(50));
    }
    EXPECT_EQ(MultipartFileStream(pairs, part, path, boundary).contentType(),
              "multipart/form-data; boundary=" + boundary);
}

TEST(MultipartFileStreamTest, AFileThatShrinksOrIsMissingFailsTheBody)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.jpg"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray(10'000, 'x'));
    out.close();
    FVWebAPIFileUpload part;
    part.fileName = QStringLiteral("a.jpg");
    part.uploadFileName = QStringLiteral("file");
    part.mimeType = QStringLiteral("image/jpeg");
    MultipartFileStream stream({}, part, path, "B");
    ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
    ASSERT_TRUE(QFile::resize(path, 100));
    const QByteArray body = stream.readAll();
    EXPECT_LT(body.size(), stream.size());
    EXPECT_FALSE(body.endsWith("--B--\r\n"));

    MultipartFileStream missing({}, part, dir.filePath(QStringLiteral("none.jpg")), "B");
    EXPECT_FALSE(missing.open(QIODevice::ReadOnly));
}
