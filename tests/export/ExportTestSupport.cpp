/*
 * Builds the pictures, the fixture album and the print exporter that the export tests share, and
 * wraps the file listing, file keeping and qpdf calls used to check results. The pictures are
 * written once into a temporary folder and indexed by uuid; each ExportFixture wraps that index in
 * a RenderImageLibrary and lays out three spreads whose frames name those uuids. printExporter
 * ties document, library and output folder together and passes the document's address, so the
 * fixture must outlive the exporter. qpdfJson runs the external tool through runProgram, and
 * qpdfObject looks up single objects in its result.
 */
#include "ExportTestSupport.h"

#include <album/TimelineElement.h>
#include <designer/objects/DVTextFrame.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

ExportOriginals::ExportOriginals()
{
    // The picture is written while the call's arguments are evaluated, so the file is on disk
    // before imageEntry gets its path. A failed write is reported, but the entry is inserted all
    // the same.
    const auto add = [this](const QString &uuid, const QString &file, bool made) {
        EXPECT_TRUE(made) << file.toStdString();
        entries.insert(uuid, imageEntry(uuid, folder.filePath(file)));
    };
    add(QStringLiteral("land"), QStringLiteral("land photo.jpg"),
        writeGridPicture(folder.filePath(QStringLiteral("land photo.jpg")), QSize(1200, 800)));
    add(QStringLiteral("port"), QStringLiteral("port.jpg"),
        writeGridPicture(folder.filePath(QStringLiteral("port.jpg")), QSize(600, 900)));
    add(QStringLiteral("square"), QStringLiteral("square.png"),
        writeGridPicture(folder.filePath(QStringLiteral("square.png")), QSize(800, 800)));
    add(QStringLiteral("split"), QStringLiteral("split.jpg"),
        writeSplitPicture(folder.filePath(QStringLiteral("split.jpg")), QSize(800, 800),
                          QColor(230, 20, 20), QColor(20, 20, 230)));
}

ExportOriginals &exportOriginals()
{
    // Made on the first call and not deleted, so the temporary folder outlasts every fixture whose
    // library points into it.
    static ExportOriginals *made = new ExportOriginals; // for the whole process
    return *made;
}

ExportFixture::ExportFixture()
    : document(printSpecification())
{
    library = std::make_shared<const RenderImageLibrary>(exportOriginals().entries);
    firstPage = document.addSpread(0, PageSide::FirstSinglePage,
                                   {{QRectF(1300, 100, 1000, 1000), 0, QStringLiteral("P0")}},
                                   {QStringLiteral("square")});
    // The "fold" frame runs from x 1000 to 1400 and so crosses the middle. The single pages keep
    // to one side each: 1300 to 2300 on the first, 100 to 1100 on the last.
    twoPages = document.addSpread(1, PageSide::Both,
                                  {{QRectF(100, 100, 700, 600), 0, QStringLiteral("crop")},
                                   {QRectF(1000, 300, 400, 600), 1, QStringLiteral("fold")},
                                   {QRectF(1500, 100, 800, 700), 2, QStringLiteral("flip")}},
                                  {QStringLiteral("land"), QStringLiteral("split"),
                                   QStringLiteral("port")});
    // Elements are picked by position, so at(0) is "crop" and at(2) is "flip" as long as the
    // frames stay in the order given above.
    const QList<TimelineElementPtr> &elements = twoPages->timelineElements();
    elements.at(0)->setZoomScale(1.2);
    elements.at(2)->setFlipType(1);
    elements.at(2)->setStrokeWidth(0.05);
    elements.at(2)->setStrokeColor(Qt::white);
    auto text = std::make_shared<DVTextFrame>();
    text->setIndex(9);
    text->setText(QStringLiteral("Folvara Album, summer"));
    text->setFontName(QStringLiteral("DejaVu Sans"));
    text->setTextFont(QFont(QStringLiteral("DejaVu Sans")));
    text->setTextFontSize(20);
    text->setColorOfText(Qt::black);
    text->setFrame(QRectF(480, 740, 250, 60));
    // Has an index and a frame but no text, next to the filled one.
    auto empty = std::make_shared<DVTextFrame>();
    empty->setIndex(10);
    empty->setFrame(QRectF(100, 900, 200, 60));
    twoPages->setTextFrames({text, empty});
    lastPage = document.addSpread(2, PageSide::LastSinglePage,
                                  {{QRectF(100, 100, 1000, 1000), 0, QStringLiteral("L0")}},
                                  {QStringLiteral("land")});
    lastPage->setLeftPageColor(QColor(250, 240, 200));
}

ExportFixture::~ExportFixture() = default;

std::unique_ptr<AlbumExporter> ExportFixture::printExporter(qint64 type, bool asPages)
{
    // The indexes 0, 1 and 2 match the three spreads added by the constructor; a further spread
    // there needs its index here.
    auto exporter = std::make_unique<AlbumExporter>(&document, document.spreads,
                                                    QList<qint64>{0, 1, 2});
    AlbumExportOptions &options = exporter->options();
    const AlbumManager &album = *document.album;
    options.exportPrintVersion = true;
    options.exportedFolder = output.path();
    options.exportFileType = type;
    options.colorProfile = QStringLiteral("sRGB");
    // Resolution, size and bleed are read from the album, so they follow printSpecification()
    // without being repeated here.
    options.printDpi = album.outputDpi();
    options.printSize = album.outputSizeInInches(true);
    options.bleedZone = album.bleedSizeInInches(true);
    options.safeZone = QSizeF(0.25, 0.25);
    options.renderAsPages = asPages;
    options.shouldDrawInsideBleedFill = true;
    options.jpegQuality = 0.9;
    options.projectName = QStringLiteral("My Album");
    exporter->setImageLibrary(library);
    return exporter;
}

int runProgram(const QString &program, const QStringList &arguments, QByteArray *output,
               QByteArray *errorOutput)
{
    QProcess process;
    process.start(program, arguments);
    // Starting has no time limit, finishing has 300,000 ms, which is five minutes. On either
    // failure the output arguments stay untouched.
    if (!process.waitForStarted(-1) || !process.waitForFinished(300'000))
        return -1;
    if (output)
        *output = process.readAllStandardOutput();
    if (errorOutput)
        *errorOutput = process.readAllStandardError();
    // A crashed program has no meaningful exit code, so it also gives -1.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QStringList exportFilesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    // QDirIterator promises no order; sorting lets tests pick a file by its position.
    files.sort();
    return files;
}

void keepTestOutput(const QString &path, const QString &name)
{
    const QString folder = QStringLiteral(FOLVARA_TEST_OUTPUT);
    QDir().mkpath(folder);
    const QString target = QDir(folder).filePath(name);
    // QFile::copy does not overwrite, so the copy of an earlier run has to go first.
    QFile::remove(target);
    QFile::copy(path, target);
}

QJsonObject qpdfJson(const QString &path)
{
    QByteArray output;
    // Any exit code but 0 gives an empty object, including the 3 that qpdf returns for a file with
    // mere warnings.
    if (runProgram(QStringLiteral("qpdf"), {QStringLiteral("--json"), path}, &output) != 0)
        return {};
    return QJsonDocument::fromJson(output).object();
}

QJsonObject qpdfObject(const QJsonObject &json, const QString &reference)
{
    // qpdf's version 2 JSON: "qpdf": [header, {"obj:3 0 R": {"value": {...}}, ...}].
    const QJsonArray qpdf = json.value(QStringLiteral("qpdf")).toArray();
    const QJsonObject objects = qpdf.size() > 1 ? qpdf.at(1).toObject() : QJsonObject();
    const QJsonObject entry = objects.value(QStringLiteral("obj:") + reference).toObject();
    // Plain objects sit under "value"; streams have their dictionary one level deeper, under
    // "stream" and "dict". An unknown reference falls through to an empty object.
    if (entry.contains(QStringLiteral("value")))
        return entry.value(QStringLiteral("value")).toObject();
    return entry.value(QStringLiteral("stream")).toObject().value(QStringLiteral("dict")).toObject();
}
