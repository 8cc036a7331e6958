#pragma once
#include <document/FVProjectDocument.h>

#include <TestEnvironment.h>

#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

/// A real project of a print album (16 x 8 in at 100 dpi) with `spreads` two-page spreads of
/// two placed images each, every image a grid picture written by the fixture with an original
/// on disk, in a private settings folder. Original of spread s, image i: "IMG_<s><i>.jpg".
class ExportProjectFixture
{
public:
    explicit ExportProjectFixture(int spreads = 3, const QVariantMap &extraSpecification = {});
    ~ExportProjectFixture();

    QString originalPath(int spread, int image) const;
    /// The folder of the originals.
    QString originalsFolder() const { return originals.path(); }

    ScopedFolvaraHome home;
    QTemporaryDir originals;
    QTemporaryDir output;
    FVProjectDocument document;
};
