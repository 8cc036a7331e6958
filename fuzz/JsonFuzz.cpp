// The JSON helpers and schema validation (the custom-template schema), and what is written from
// what was read.
#include "FuzzSupport.h"

#include <foundation/FVJSON.h>
#include <nlohmann/json.hpp>
#include <foundation/JSONSchemaValidator.h>
#include <librarydb/DBLibraryWrapper.h>
#include <platform/FVError.h>
#include <platform/ResourceLocator.h>

void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    for (const auto &[name, database] : Fuzz::libraryDatabases()) {
        DBLibraryWrapper index;
        Fuzz::fillIndex(index, name, database);
        const auto layouts = index.spreadBaseTemplates();
        // Fuzz::fail does not return, so first() below is not reached with an empty list.
        if (layouts.isEmpty())
            Fuzz::fail("a seed library has no spread layouts", name);
        seeds.add(name + QStringLiteral("-custom.json"),
                  *FVJSON::JSONDataRepresentation(layouts.first()->jsonObject()));
    }
    seeds.add(QStringLiteral("numbers.json"),
              QByteArray(R"({"big": 9223372036854775807, "neg": -9223372036854775808,)"
                         R"( "real": 1.5e300, "list": [true, null, "é\u0000"]})"));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The path is looked up for the first input and kept for the run.
    static const QString schema = ResourceLocator::pathForResource(
        QString::fromLatin1(DBLibraryWrapper::kCustomTemplateSchemaName), QStringLiteral("json"));
    if (schema.isEmpty())
        Fuzz::fail("the custom-template schema is missing");
    const QByteArray bytes = Fuzz::bytes(data, size);
    FVError error;
    const std::optional<nlohmann::json> value = FVJSON::jsonObjectFromDataWithError(bytes, &error);
    if (value) {
        // What we write from a value we read, we read again as the same value.
        if (const std::optional<QByteArray> written = FVJSON::JSONDataRepresentation(*value)) {
            const std::optional<nlohmann::json> again = FVJSON::jsonObjectFromData(*written);
            if (!again || *again != *value)
                Fuzz::fail("JSON we wrote does not read back the same");
        }
        // The conversion to a variant and back is run for its own sake; its result is not compared
        // with the value.
        const QVariant variant = FVJSON::variantFromJSON(*value);
        FVJSON::jsonFromVariant(variant);
    } else if (error.isNull()) {
        // A refusal has to set the error, since callers have nothing else to tell them why no
        // value came back.
        Fuzz::fail("refused JSON gave no error");
    }
    // Declared after the checks above, it silences just the validation and restores standard error
    // on return. The validator gets the raw bytes, including those the reader refused.
    const Fuzz::QuietStandardError quiet;
    JSONSchemaValidator::validateDocumentData(bytes, schema);
    return 0;
}
