#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

/// Checks a JSON document against a JSON schema file, plain or kept in the encrypted container.
/// Every failure is logged and answers false; nothing is thrown. Referenced schemas are read only
/// from local files named through `dataFormath`; nothing is ever fetched from the network.
class JSONSchemaValidator
{
public:
    /// True when `documentData` is valid against the schema at `schemePath`.
    /// `schemaEncryptedPassword`: the container password of an encrypted schema, empty for a
    /// plain one. `dataFormath`: the path of a referenced schema with "%1" for its name, empty
    /// to load none. Each validation message is printed to standard error and, when
    /// `validationMessages` is given, appended to it.
    static bool validateDocumentData(const QByteArray &documentData, const QString &schemePath,
                                     const QString &schemaEncryptedPassword = QString(),
                                     const QString &dataFormath = QString(),
                                     QStringList *validationMessages = nullptr);
    /// The same for a document already parsed, which is not read a second time.
    static bool validateDocument(const nlohmann::json &document, const QString &schemePath,
                                 const QString &schemaEncryptedPassword = QString(),
                                 const QString &dataFormath = QString(),
                                 QStringList *validationMessages = nullptr);
};
