// The main of a fuzz target outside the fuzz build: the target's seeds (made afresh by the
// program's own writers) and its reproducers go through LLVMFuzzerTestOneInput once each, then
// any files or folders named on the command line (a corpus or crashes of a fuzz run). An input
// that breaks the target ends the program as it ends a fuzz run (Fuzz::fail aborts, a crash is a
// crash), so that ctest, which runs this in `make test`, reports it.
#include "FuzzSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

void replay(const QString &name, const QByteArray &bytes)
{
    // Named before it runs: a crash leaves the name as the last line.
    std::fprintf(stderr, "replaying %s (%lld bytes)\n", qPrintable(name), qlonglong(bytes.size()));
    std::fflush(stderr);
    // A copy of its own, as the fuzzer gives: reads past the input's end stay visible to tools.
    const QByteArray input(bytes.constData(), bytes.size());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.constData()),
                           size_t(input.size()));
}

void replayFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Fuzz::fail("an input to replay cannot be read", path);
    replay(path, file.readAll());
}

} // namespace

int main(int argc, char **argv)
{
    // Also answers --write-seeds= and --check-quiet-reports= as the fuzz build does.
    LLVMFuzzerInitialize(&argc, &argv);

    FuzzSeeds seeds;
    folvaraFuzzSeeds(seeds);
    if (seeds.seeds().isEmpty())
        Fuzz::fail("the target has no seeds");
    for (const auto &[name, bytes] : seeds.seeds())
        replay(QStringLiteral("seed ") + name, bytes);
    const QList<std::pair<QString, QByteArray>> reproducers = Fuzz::reproducers();
    for (const auto &[name, bytes] : reproducers)
        replay(QStringLiteral("reproducer ") + name, bytes);

    qsizetype files = 0;
    for (int i = 1; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        if (!QFileInfo(path).isDir()) {
            replayFile(path);
            ++files;
            continue;
        }
        QStringList inFolder;
        QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            inFolder.append(it.next());
        inFolder.sort();
        for (const QString &file : std::as_const(inFolder))
            replayFile(file);
        files += inFolder.size();
    }
    std::fprintf(stderr, "replayed %lld seeds, %lld reproducers and %lld files\n",
                 qlonglong(seeds.seeds().size()), qlonglong(reproducers.size()),
                 qlonglong(files));
    return 0;
}
