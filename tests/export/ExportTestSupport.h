#pragma once
#include "RenderTestSupport.h"

#include <export/AlbumExporter.h>

#include <QByteArray>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

/// The originals of the export fixtures, made once per process.
struct ExportOriginals
{
    QTemporaryDir folder;
    QHash<QString, RenderImageEntry> entries;
    ExportOriginals();
};
ExportOriginals &exportOriginals();

/// The fixture album: a single first page, a two-page spread with inside bleed (a frame
/// across the fold, a flipped frame with a border, a text frame and an empty one), and a
/// single last page.
struct ExportFixture
{
    ExportFixture();
    ~ExportFixture();

    /// An exporter of every spread for print in the type, into `output`.
    std::unique_ptr<AlbumExporter> printExporter(qint64 type, bool asPages = false);

    RenderTestDocument document;
    std::shared_ptr<const RenderImageLibrary> library;
    SpreadElementPtr firstPage;
    SpreadElementPtr twoPages;
    SpreadElementPtr lastPage;
    QTemporaryDir output;
};

/// Runs a program; its exit code (-1 when it did not run), its output and error output.
int runProgram(const QString &program, const QStringList &arguments, QByteArray *output = nullptr,
               QByteArray *errorOutput = nullptr);
/// Files below the folder, relative, sorted.
QStringList exportFilesBelow(const QString &folder);
/// A copy kept under build/test-output/export.
void keepTestOutput(const QString &path, const QString &name);
/// qpdf's JSON description of the file (objects, pages, trailer); empty when qpdf refuses it.
QJsonObject qpdfJson(const QString &path);
/// The dictionary of an object of that JSON ("3 0 R").
QJsonObject qpdfObject(const QJsonObject &json, const QString &reference);
