/*
 * Builds a temporary folder holding one example of each kind of path the policy must judge, then
 * runs a table of paths through importableFilePath and compares each answer. An accepted path
 * comes back as the canonical path of the file it names, and a refused one as an empty optional.
 * The files must exist before the table runs, because the expected answers depend on what is on
 * disk.
 */
#include <clipboard/PasteboardPathPolicy.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Creates a one-byte file and returns its canonical path, because the temporary folder may itself
// be reached through a link and the policy's answer is compared in canonical form.
QString makeFile(const QDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("x");
    return QFileInfo(path).canonicalFilePath();
}

} // namespace

TEST(PasteboardPathPolicyTest, OnlyRegularImportableFiles)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QDir dir(temporary.path());
    const QString photo = makeFile(dir, QStringLiteral("photo.jpg"));
    const QString upper = makeFile(dir, QStringLiteral("SCAN.TIFF"));
    const QString layered = makeFile(dir, QStringLiteral("layers.psd"));
    makeFile(dir, QStringLiteral("notes.txt"));
    makeFile(dir, QStringLiteral("noextension"));
    // The folder, like the pipe below, has an importable extension, so its type alone can rule it
    // out.
    dir.mkdir(QStringLiteral("folder.png"));
    QFile::link(photo, dir.filePath(QStringLiteral("link.jpeg")));
    QFile::link(dir.filePath(QStringLiteral("notes.txt")),
                dir.filePath(QStringLiteral("disguised.jpg")));
    QFile::link(dir.filePath(QStringLiteral("missing.jpg")),
                dir.filePath(QStringLiteral("dangling.jpg")));
    ::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.png"))).constData(), 0600);

    // The path with the embedded null would name the existing photo.jpg to a C function that stops
    // at the null, while its suffix reads .png.
    const struct
    {
        QString path;
        std::optional<QString> imported;
    } cases[] = {
        {photo, photo},
        {dir.filePath(QStringLiteral("photo.jpg")), photo},
        {upper, upper},
        {layered, layered},
        // A link is followed to what it names, and that must qualify itself.
        {dir.filePath(QStringLiteral("link.jpeg")), photo},
        {dir.filePath(QStringLiteral("disguised.jpg")), std::nullopt},
        {dir.filePath(QStringLiteral("dangling.jpg")), std::nullopt},
        {dir.filePath(QStringLiteral("notes.txt")), std::nullopt},
        {dir.filePath(QStringLiteral("noextension")), std::nullopt},
        {dir.filePath(QStringLiteral("folder.png")), std::nullopt},
        {dir.filePath(QStringLiteral("pipe.png")), std::nullopt},
        {dir.filePath(QStringLiteral("missing.jpg")), std::nullopt},
        {QStringLiteral("photo.jpg"), std::nullopt},
        {QStringLiteral("/dev/null"), std::nullopt},
        {QString(), std::nullopt},
        {dir.filePath(QStringLiteral("photo.jpg")) + QChar(u'\0') + QStringLiteral(".png"),
         std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(PasteboardPathPolicy::importableFilePath(c.path), c.imported);
    }
    // Asking touches nothing.
    EXPECT_TRUE(QFile::exists(photo));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("notes.txt"))));
}
