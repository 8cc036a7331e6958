// An IDML package: the zip archive with its bounds, or one of its XML parts put into a valid
// package; the document read in both modes, its spreads made into templates and mirrored.
// Templates must stay numbered by their positions, whatever the geometry.
#include "FuzzSupport.h"

#include "IDMLFixture.h"

#include <idmlimport/IDMLDocument.h>
#include <idmlimport/IDMLImporter.h>
#include <platform/FVError.h>

#include <QTemporaryDir>

namespace {

// The order is part of the input format: the first byte of an input selects a part by its index
// here, so reordering or inserting entries changes what existing corpus files mean.
const char *const kIdmlFuzzParts[] = {
    "Spreads/Spread_s1.xml",     "MasterSpreads/MasterSpread_m1.xml",
    "Resources/Preferences.xml", "Resources/Graphic.xml",
    "Resources/Styles.xml",      "XML/BackingStory.xml",
    "Stories/Story_label.xml",
};

IDMLFixture::Package idmlFuzzBasePackage()
{
    IDMLFixture::Package package = IDMLFixture::syntheticAlbum(3, true, true);
    IDMLFixture::Spread master = package.spreads.first();
    // The master is a copy of the first spread under the id m1, the one that appears in the
    // MasterSpread_m1.xml name above.
    master.self = QStringLiteral("m1");
    package.masters = {master};
    return package;
}

QHash<QString, QByteArray> idmlFuzzBaseParts()
{
    const QMap<QString, QByteArray> parts = IDMLFixture::packageParts(idmlFuzzBasePackage());
    QHash<QString, QByteArray> hash;
    for (auto it = parts.constBegin(); it != parts.constEnd(); ++it)
        hash.insert(it.key(), it.value());
    return hash;
}

// Numbers are zero-based: the third template in a list has to carry 2.
void checkNumbering(const QList<QVariantMap> &templates)
{
    for (qsizetype i = 0; i < templates.size(); ++i) {
        if (templates.at(i).value(QStringLiteral("TemplateNumber")).toLongLong() != i)
            Fuzz::fail("a template is not numbered by its position", QString::number(i));
    }
}

void buildTemplates(IDMLDocument &document)
{
    IDMLImporter importer;
    importer.setSizes({2048, 1365.3}, {1024, 1365.3}, {5000, 3333.3});
    importer.setCurrentlibraryProperties({{QStringLiteral("gap_width"), 0.1}});
    qint64 spreads = 0;
    qint64 pages = 0;
    // For a document read in master mode the spreads are replaced by the full master spreads
    // followed by the page-based ones, so the import below builds its templates from masters.
    if (document.parcedMasterFrames())
        document.spreads() = document.masterFullSpreads() + document.masterPageBaseSpreads();
    importer.addTemplatesFromIDMLDocument(&document, spreads, pages, 1);
    // The key is present with an empty list, so the ruleset names nothing under no-mirroring.
    const QVariantMap ruleset{{QStringLiteral("no-mirroring"), QStringList()}};
    importer.createFlipedTemplates(importer.spreadBasedTemplates(), importer.spreadSize(), true,
                                   false, false, &ruleset);
    importer.createFlipedTemplates(importer.pageBasedTemplates(), importer.pageSize(), true, false,
                                   true, &ruleset);
    importer.createFlipedTemplates(importer.pageBasedTemplates(), importer.pageSize(), false, true,
                                   true, &ruleset);
    // Checked after the mirroring calls, so the numbering has to hold for the lists as those calls
    // leave them, not just as the import filled them.
    checkNumbering(importer.spreadBasedTemplates());
    checkNumbering(importer.pageBasedTemplates());
}

} // namespace

void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("seed.idml"));
    // If the package cannot be written or reopened, this seed is left out and the part seeds below
    // are still added.
    if (IDMLFixture::writePackage(path, idmlFuzzBasePackage())) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            seeds.add(QStringLiteral("package.idml"), QByteArray(1, '\0') + file.readAll());
    }
    const QHash<QString, QByteArray> parts = idmlFuzzBaseParts();
    for (size_t i = 0; i < std::size(kIdmlFuzzParts); ++i) {
        const QString name = QString::fromLatin1(kIdmlFuzzParts[i]);
        // The low bit selects part mode and the index sits in the bits above it: i = 3 gives 7,
        // and (7 >> 1) & 0x1f is 3 again. The highest index, 6, gives 13, so the master and story
        // bits stay clear in these seeds.
        seeds.add(QStringLiteral("part-%1.xml").arg(i),
                  QByteArray(1, char(1 + 2 * i)) + parts.value(name));
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    const QByteArray bytes = Fuzz::bytes(data + 1, size - 1);
    // The two top bits apply to whole archives and single parts alike; they are outside the five
    // bits that select a part.
    const bool masters = mode & 0x40;
    const bool stories = mode & 0x80;
    std::optional<IDMLPackage> package;
    FVError error;
    if ((mode & 1) == 0) {
        package = IDMLPackage::readData(bytes, &error);
    } else {
        // The valid parts are built once, and each input changes its own copy, so no part replaced
        // by one input is left over for the next.
        static const QHash<QString, QByteArray> base = idmlFuzzBaseParts();
        QHash<QString, QByteArray> parts = base;
        // Five bits reach 31, so the remainder folds them onto the seven parts: mode 0x13 gives 9,
        // and 9 % 7 = 2 selects Resources/Preferences.xml.
        const size_t which = size_t((mode >> 1) & 0x1f) % std::size(kIdmlFuzzParts);
        parts.insert(QString::fromLatin1(kIdmlFuzzParts[which]), bytes);
        package = IDMLPackage::withParts(parts);
    }
    if (!package)
        return 0;
    // The package is moved into the document and must not be used after this call. A null document
    // is a refused input, which is an accepted result.
    std::unique_ptr<IDMLDocument> document = IDMLDocument::documentWithPackage(
        std::move(*package), QStringLiteral("Fuzz_A.idml"), masters, stories, &error);
    if (document)
        buildTemplates(*document);
    return 0;
}
