// valijson reports broken schemas by throwing; without this it would abort the program.
#define VALIJSON_USE_EXCEPTIONS 1

#include "JSONSchemaValidator.h"

#include "EncryptedContainer.h"
#include "FVJSON.h"

#include <platform/Log.h>

#include <QFile>
#include <QUrl>

#include <valijson/adapters/nlohmann_json_adapter.hpp>
#include <valijson/schema.hpp>
#include <valijson/schema_parser.hpp>
#include <valijson/validation_results.hpp>
#include <valijson/validator.hpp>

#include <cstdio>
#include <stdexcept>

using nlohmann::json;

namespace {

std::optional<QByteArray> readWholeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// A referenced schema is a local file named through the caller's path format; remote
// references are never fetched.
const json *fetchReferencedSchema(const QString &pathFormat, const std::string &uri)
{
    const QString name = QString::fromStdString(uri);
    if (pathFormat.isEmpty() || name.isEmpty())
        return nullptr;
    const QUrl url(name);
    if (!url.scheme().isEmpty() && url.scheme() != QLatin1String("file"))
        return nullptr;
    const QString fileName = url.isLocalFile() ? url.toLocalFile() : name;
    const std::optional<QByteArray> bytes = readWholeFile(pathFormat.arg(fileName));
    if (!bytes)
        return nullptr;
    std::optional<json> schema = FVJSON::jsonObjectFromData(*bytes);
    if (!schema)
        return nullptr;
    return new json(std::move(*schema));
}

QString messageOf(const valijson::ValidationResults::Error &error)
{
    QString path;
    for (const std::string &component : error.context)
        path += QString::fromStdString(component);
    return QStringLiteral("%1: %2").arg(path, QString::fromStdString(error.description));
}

} // namespace

bool JSONSchemaValidator::validateDocumentData(const QByteArray &documentData,
                                               const QString &schemePath,
                                               const QString &schemaEncryptedPassword,
                                               const QString &dataFormath,
                                               QStringList *validationMessages)
{
    if (documentData.isNull() || schemePath.isEmpty())
        return false;
    const std::optional<json> document = FVJSON::jsonObjectFromData(documentData);
    if (!document) {
        FV_LOG(QStringLiteral("JSON could not be read.\n"));
        return false;
    }
    return validateDocument(*document, schemePath, schemaEncryptedPassword, dataFormath,
                            validationMessages);
}

bool JSONSchemaValidator::validateDocument(const json &document, const QString &schemePath,
                                           const QString &schemaEncryptedPassword,
                                           const QString &dataFormath,
                                           QStringList *validationMessages)
{
    if (schemePath.isEmpty())
        return false;

    std::optional<QByteArray> schemaBytes = readWholeFile(schemePath);
    if (!schemaBytes) {
        FV_LOG(QStringLiteral("Schema file not found: '%1'").arg(schemePath));
        return false;
    }
    if (!schemaEncryptedPassword.isEmpty()) {
        // A schema that does not decrypt is unreadable, like a damaged one.
        schemaBytes = EncryptedContainer::dataFromContainer(*schemaBytes, schemaEncryptedPassword);
    }

    const std::optional<json> schemaDocument =
        schemaBytes ? FVJSON::jsonObjectFromData(*schemaBytes) : std::nullopt;
    if (!schemaDocument) {
        FV_LOG(QStringLiteral("Schema could not be read.\n"));
        return false;
    }

    try {
        valijson::Schema schema;
        valijson::SchemaParser parser;
        const valijson::adapters::NlohmannJsonAdapter schemaAdapter(*schemaDocument);
        parser.populateSchema(
            schemaAdapter, schema,
            [&dataFormath](const std::string &uri) {
                return fetchReferencedSchema(dataFormath, uri);
            },
            [](const json *referenced) { delete referenced; });

        valijson::Validator validator;
        valijson::ValidationResults results;
        const valijson::adapters::NlohmannJsonAdapter documentAdapter(document);
        const bool valid = validator.validate(schema, documentAdapter, &results);
        valijson::ValidationResults::Error error;
        while (results.popError(error)) {
            const QString message = messageOf(error);
            std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
            if (validationMessages)
                validationMessages->append(message);
        }
        return valid;
    } catch (const std::exception &e) {
        FV_LOG(QStringLiteral("Schema could not be used: %1").arg(QString::fromUtf8(e.what())));
    }
    return false;
}
