// Any JSON document checked against the project schemas by the quick check and by the full
// validator: the quick check may leave a document to the full one, but never answer otherwise.
#define VALIJSON_USE_EXCEPTIONS 1

#include "FuzzSupport.h"

#include <document/FVProjectDocument.h>
#include <document/UAFValidator.h>
#include <foundation/BuiltInPasswords.h>
#include <foundation/EncryptedContainer.h>
#include <foundation/FVJSON.h>
#include <foundation/JSONSchemaSubset.h>
#include <platform/ResourceLocator.h>

#include <QFile>

#include <nlohmann/json.hpp>
#include <valijson/adapters/nlohmann_json_adapter.hpp>
#include <valijson/schema.hpp>
#include <valijson/schema_parser.hpp>
#include <valijson/validator.hpp>

#include <memory>
#include <vector>

namespace {

// The two lists run in parallel: full[i] and quick[i] come from the same schema version, so
// whatever adds to one must add to the other. The fuzz target walks both with a single index.
struct Schemas
{
    std::vector<std::unique_ptr<valijson::Schema>> full;
    std::vector<JSONSchemaSubset> quick;
};

// Built on the first call and kept in a function-local static, so the reading, decrypting and
// parsing are paid for once and each later input gets the same schemas.
const Schemas &projectSchemas()
{
    static const Schemas schemas = [] {
        // Has to come before the loop, which asks ResourceLocator for paths.
        ResourceLocator::setResourceDirectory(QStringLiteral(FOLVARA_BUILT_RESOURCE_DIR));
        Schemas made;
        for (const char *version : {"1.0.0", "1.0.1", "1.0.2"}) {
            const QString resource =
                *UAFValidator::jsonSchemeByVersionId(QString::fromLatin1(version));
            // Split at the last dot, because the locator takes name and extension apart:
            // "a.1.json" would give "a.1" and "json".
            const qsizetype dot = resource.lastIndexOf(QLatin1Char('.'));
            QFile file(ResourceLocator::pathForResource(resource.left(dot), resource.mid(dot + 1)));
            if (!file.open(QIODevice::ReadOnly))
                Fuzz::fail("a shipped schema is missing");
            const std::optional<QByteArray> text = EncryptedContainer::dataFromContainer(
                file.readAll(), BuiltInPasswords::password(PasswordRole::Schema));
            // An empty result is handed down from step to step, so the one test of quick below
            // catches a failed decryption, a failed parse and a failed compile alike.
            const std::optional<nlohmann::json> document =
                text ? FVJSON::jsonObjectFromData(*text) : std::nullopt;
            std::optional<JSONSchemaSubset> quick =
                document ? JSONSchemaSubset::compile(*document) : std::nullopt;
            if (!quick)
                Fuzz::fail("a shipped schema has no quick check");
            auto full = std::make_unique<valijson::Schema>();
            // Dereferencing document is allowed here: quick holds a value only if document did.
            valijson::SchemaParser().populateSchema(
                valijson::adapters::NlohmannJsonAdapter(*document), *full);
            made.full.push_back(std::move(full));
            made.quick.push_back(std::move(*quick));
        }
        return made;
    }();
    return schemas;
}

} // namespace

void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    // Called for its effect on first use, not its result: it sets the resource directory and stops
    // the run early if a schema does not load.
    projectSchemas();
    FVProjectDocument document;
    document.setArrayLibrariesNames({QStringLiteral("Square")});
    const std::optional<QByteArray> file = document.archiveProjectToUAF();
    // The writer's output is a container, while the target parses plain JSON, so the seed is the
    // decrypted text.
    const std::optional<QByteArray> plain =
        file ? document.decryptProjectDocument(*file) : std::nullopt;
    if (!plain)
        Fuzz::fail("the project writer failed");
    seeds.add(QStringLiteral("empty-project.json"), *plain);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Schemas &schemas = projectSchemas();
    Fuzz::QuietStandardError quiet;
    const std::optional<nlohmann::json> document =
        FVJSON::jsonObjectFromData(Fuzz::bytes(data, size));
    if (!document)
        return 0;
    for (std::size_t i = 0; i < schemas.quick.size(); ++i) {
        const JSONSchemaSubset::Verdict verdict = schemas.quick[i].check(*document);
        // Unsure commits the quick check to nothing, so there is no answer to compare and the
        // slower validator is skipped for this version.
        if (verdict == JSONSchemaSubset::Verdict::Unsure)
            continue;
        // The null last argument asks for no error list; only the yes or no counts. If quick says
        // Invalid and the validator accepts, true is compared with false and the input fails.
        const bool accepted = valijson::Validator().validate(
            *schemas.full[i], valijson::adapters::NlohmannJsonAdapter(*document), nullptr);
        if (accepted != (verdict == JSONSchemaSubset::Verdict::Valid))
            Fuzz::fail("the quick schema check disagrees with the full validator");
    }
    return 0;
}
