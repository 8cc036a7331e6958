// The files of an IDML library folder beside its packages ("library_properties.json",
// "library_ruleset.json") and the library build over them: a small package with the side
// files from the input, built into templates and mirrored as the import tool does.
#include "FuzzSupport.h"

#include "IDMLFixture.h"

#include <idmlimport/IDMLImporter.h>
#include <platform/FVError.h>

#include <QDir>
#include <QFile>

namespace {

// The folder and its package are made on the first call and reused for the rest of the run, so
// from one input to the next only the two side files change.
QString libraryFolder()
{
    static const QString folder = [] {
        const QString path = qEnvironmentVariable("FOLVARA_HOME") + QStringLiteral("/Library");
        QDir().mkpath(path);
        if (!IDMLFixture::writePackage(path + QStringLiteral("/Album_A.idml"),
                                       IDMLFixture::syntheticAlbum(2, true, false)))
            Fuzz::fail("the fuzz package could not be written");
        return path;
    }();
    return folder;
}

const QByteArray kDefaultProperties = R"({"gap_width": 0.1, "library_id": "fuzz"})";
const QByteArray kDefaultRuleset = R"({"flags": ["parse-frame-ids"], "no-mirroring": ["spreads"]})";

} // namespace

void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    // The first byte picks the file the rest stands for: 0 has its low bit clear and means the
    // properties, 1 in the two seeds below means the ruleset.
    seeds.add(QStringLiteral("properties.json"), QByteArray(1, '\0') + kDefaultProperties);
    seeds.add(QStringLiteral("ruleset.json"), "\x01" + kDefaultRuleset);
    seeds.add(QStringLiteral("masters.json"),
              QByteArray("\x01") + R"({"flags": ["parse-master-pages"]})");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Without a selector byte there is nothing to read at data[0], and size - 1 would wrap around.
    if (size == 0)
        return 0;
    const QString folder = libraryFolder();
    const QByteArray input = Fuzz::bytes(data + 1, size - 1);
    const bool ruleset = data[0] & 1;
    // Both files are written for each input because the folder outlives it: the one not under test
    // returns to its default instead of keeping bytes from an earlier input.
    Fuzz::writeFile(folder + QStringLiteral("/library_properties.json"),
                    ruleset ? kDefaultProperties : input);
    Fuzz::writeFile(folder + QStringLiteral("/library_ruleset.json"),
                    ruleset ? input : kDefaultRuleset);

    IDMLImporter importer;
    FVError error;
    const std::optional<QVariantMap> library = importer.templateLibraryFromIDMLFiles(
        {folder + QStringLiteral("/Album_A.idml")}, QStringLiteral("Fuzz"), &error);
    // Refusing a malformed side file is a valid outcome, as long as the error carries a message.
    if (!library) {
        if (error.message.isEmpty())
            Fuzz::fail("a refused library build gave no reason");
        return 0;
    }
    const QVariantMap properties = library->value(QStringLiteral("Properties")).toMap();
    // Only an input used as the ruleset is compared, as text decoded from UTF-8, so invalid
    // sequences count as replacement characters.
    if (ruleset
        && properties.value(QStringLiteral("RulesetPropertie")).toString()
               != QString::fromUtf8(input))
        Fuzz::fail("the library does not keep the ruleset it was built with");
    if (!library->value(QStringLiteral("Templates"))
             .toMap()
             .contains(QStringLiteral("PagebasedTemplates")))
        Fuzz::fail("a built library has no template lists");
    return 0;
}
