// IDML packages built to hang the import: 8,000 rectangles in one spread (each frame was
// compared with every other) and 1e308 transforms. Goal: each is refused or imported in under
// 1 s. Also the worst package the frame bound lets through, one spread of as many frames as
// allowed, against the plain unzip of the same package in the same run. Medians of
// interleaved rounds.
#include "IDMLFixture.h"

#include <idmlimport/IDMLDocument.h>
#include <idmlimport/IDMLImporter.h>
#include <platform/FVError.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double secondsToRead(const QString &package, QString *outcome)
{
    QElapsedTimer timer;
    timer.start();
    IDMLImporter importer;
    FVError error;
    const std::optional<QVariantMap> library =
        importer.templateLibraryFromIDMLFiles({package}, QStringLiteral("bench"), &error);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    *outcome = library ? QStringLiteral("imported") : QStringLiteral("refused: ") + error.message;
    return seconds;
}

double secondsToUnzip(const QString &package)
{
    QElapsedTimer timer;
    timer.start();
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-tqq"), package});
    unzip.waitForFinished(-1);
    return double(timer.nsecsElapsed()) / 1e9;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void writeSideFiles(const QString &folder)
{
    QFile properties(folder + QStringLiteral("/library_properties.json"));
    properties.open(QIODevice::WriteOnly);
    properties.write(R"({"gap_width": 0.1})");
    QFile ruleset(folder + QStringLiteral("/library_ruleset.json"));
    ruleset.open(QIODevice::WriteOnly);
    ruleset.write("{}");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QString fixtures = QStringLiteral(FOLVARA_SOURCE_DIR "/tests/fixtures/idml/");
    QTemporaryDir folder;
    writeSideFiles(folder.path());
    QStringList packages;
    for (const char *name : {"idml-frame-connections-quadratic-8000-rectangles_A.idml",
                             "idml-itemtransform-1e308-frames-reach-library_A.idml"}) {
        const QString copy = folder.filePath(QString::fromLatin1(name));
        QFile::copy(fixtures + QString::fromLatin1(name), copy);
        packages.append(copy);
    }
    // The most frames the bound lets into one spread, laid as a grid a gap apart.
    IDMLFixture::Package full;
    IDMLFixture::Spread spread;
    spread.self = QStringLiteral("s1");
    spread.pages = {{QStringLiteral("p1"), QStringLiteral("0 0 800 600"), 1, {}}};
    for (qint64 i = 0; i < IDMLDocument::kMaxFramesPerSpread; ++i)
        spread.rectangles.append(IDMLFixture::Frame::box(QStringLiteral("f%1").arg(i),
                                                         double(i % 20) * 30 - 300,
                                                         double(i / 20) * 30 - 400, 28, 28));
    full.spreads = {spread};
    const QString fullPackage = folder.filePath(QStringLiteral("Bound_A.idml"));
    IDMLFixture::writePackage(fullPackage, full);
    packages.append(fullPackage);

    constexpr int kRounds = 7;
    std::vector<std::vector<double>> reads(packages.size());
    std::vector<std::vector<double>> unzips(packages.size());
    QStringList outcomes(packages.size());
    for (int round = 0; round < kRounds; ++round) {
        for (qsizetype p = 0; p < packages.size(); ++p) {
            unzips[size_t(p)].push_back(secondsToUnzip(packages.at(p)));
            reads[size_t(p)].push_back(secondsToRead(packages.at(p), &outcomes[p]));
        }
    }
    bool met = true;
    std::printf("%-58s %10s %10s  %s\n", "package", "import s", "unzip -t s", "outcome");
    for (qsizetype p = 0; p < packages.size(); ++p) {
        const double seconds = median(reads[size_t(p)]);
        met = met && seconds < 1.0;
        std::printf("%-58s %10.4f %10.4f  %s\n", qPrintable(QFileInfo(packages.at(p)).fileName()),
                    seconds, median(unzips[size_t(p)]), qPrintable(outcomes.at(p).left(90)));
    }
    std::printf("goal: every package refused or imported in under 1 s: %s\n",
                met ? "met" : "MISSED");
    return 0;
}
