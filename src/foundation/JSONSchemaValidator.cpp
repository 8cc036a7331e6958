// valijson reports broken schemas by throwing; without this it would abort the program.
#define VALIJSON_USE_EXCEPTIONS 1

#include "JSONSchemaValidator.h"

#include "EncryptedContainer.h"
#include "JSONSchemaSubset.h"
#include "FVJSON.h"

#include <platform/Log.h>

#include <QCryptographicHash>
#include <QFile>
#include <QUrl>

#include <valijson/adapters/nlohmann_json_adapter.hpp>
#include <valijson/schema.hpp>
#include <valijson/schema_parser.hpp>
#include <valijson/validation_results.hpp>
#include <valijson/validator.hpp>

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <tuple>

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

// Parsed schemas by the digest of their file and of its password. A project read would otherwise
// decrypt (one slow key derivation) and parse its schema every time. Keyed by content, so a
// rewritten file is never answered from an old entry.
struct SchemaKey
{
    QByteArray fileDigest;
    QByteArray passwordDigest;

    bool operator<(const SchemaKey &other) const
    {
        return std::tie(fileDigest, passwordDigest)
               < std::tie(other.fileDigest, other.passwordDigest);
    }
};

constexpr std::size_t kMaxCachedSchemas = 16;

std::mutex schemaCacheMutex;
// The full validator's schema, and the quick check where the schema allows one.
struct ParsedSchema
{
    valijson::Schema full;
    std::optional<JSONSchemaSubset> quick;
};

std::map<SchemaKey, std::shared_ptr<const ParsedSchema>> schemaCache;

std::shared_ptr<const ParsedSchema> parseSchema(std::optional<QByteArray> schemaBytes,
                                                const QString &schemaEncryptedPassword,
                                                const QString &dataFormath)
{
    if (!schemaEncryptedPassword.isEmpty()) {
        // A schema that does not decrypt is unreadable, like a damaged one.
        schemaBytes = EncryptedContainer::dataFromContainer(*schemaBytes, schemaEncryptedPassword);
    }

    const std::optional<json> schemaDocument =
        schemaBytes ? FVJSON::jsonObjectFromData(*schemaBytes) : std::nullopt;
    if (!schemaDocument) {
        FV_LOG(QStringLiteral("Schema could not be read.\n"));
        return nullptr;
    }

    try {
        auto schema = std::make_shared<ParsedSchema>();
        valijson::SchemaParser parser;
        const valijson::adapters::NlohmannJsonAdapter schemaAdapter(*schemaDocument);
        parser.populateSchema(
            schemaAdapter, schema->full,
            [&dataFormath](const std::string &uri) {
                return fetchReferencedSchema(dataFormath, uri);
            },
            [](const json *referenced) { delete referenced; });
        schema->quick = JSONSchemaSubset::compile(*schemaDocument);
        return schema;
    } catch (const std::exception &e) {
        FV_LOG(QStringLiteral("Schema could not be used: %1").arg(QString::fromUtf8(e.what())));
    }
    return nullptr;
}

std::shared_ptr<const ParsedSchema> schemaFromFile(const QString &schemePath,
                                                   const QString &schemaEncryptedPassword,
                                                   const QString &dataFormath)
{
    std::optional<QByteArray> schemaBytes = readWholeFile(schemePath);
    if (!schemaBytes) {
        FV_LOG(QStringLiteral("Schema file not found: '%1'").arg(schemePath));
        return nullptr;
    }
    // Referenced files may change on their own, so a schema that can load them is not kept.
    if (!dataFormath.isEmpty())
        return parseSchema(std::move(schemaBytes), schemaEncryptedPassword, dataFormath);

    const SchemaKey key{
        QCryptographicHash::hash(*schemaBytes, QCryptographicHash::Sha256),
        QCryptographicHash::hash(schemaEncryptedPassword.toUtf8(), QCryptographicHash::Sha256)};
    {
        const std::lock_guard lock(schemaCacheMutex);
        const auto found = schemaCache.find(key);
        if (found != schemaCache.end())
            return found->second;
    }
    // Parsed outside the lock: two first readers may both parse, and one copy is kept.
    std::shared_ptr<const ParsedSchema> schema =
        parseSchema(std::move(schemaBytes), schemaEncryptedPassword, dataFormath);
    if (!schema)
        return nullptr;
    const std::lock_guard lock(schemaCacheMutex);
    if (schemaCache.size() >= kMaxCachedSchemas)
        schemaCache.clear();
    return schemaCache.try_emplace(key, std::move(schema)).first->second;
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
    const std::shared_ptr<const ParsedSchema> schema =
        schemaFromFile(schemePath, schemaEncryptedPassword, dataFormath);
    if (!schema)
        return false;
    // The quick check accepts only what the full one accepts; anything else gets the full
    // validator, for its verdict and messages.
    if (schema->quick && schema->quick->check(document) == JSONSchemaSubset::Verdict::Valid)
        return true;

    try {
        const valijson::adapters::NlohmannJsonAdapter documentAdapter(document);
        // Without a results list the check stops at the first failure; the messages are only
        // collected, in a second pass, for a document that fails.
        if (!schema->quick
            && valijson::Validator().validate(schema->full, documentAdapter, nullptr))
            return true;
        valijson::ValidationResults results;
        const bool valid = valijson::Validator().validate(schema->full, documentAdapter, &results);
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
