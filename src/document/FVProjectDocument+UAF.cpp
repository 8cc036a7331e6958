/*
 * Saves a project as an encrypted container and reads it back. Saving walks the document's nodes
 * into JSON text, seals that text with the project password and writes the container to disk.
 * Reading runs the other way: decrypt, parse, check version and schema, then let a reader matched
 * to the file's version fill a document. The checks must come before the reader, which is chosen
 * by the version found in the tree. Saving reports failure through FVError, while the decrypting
 * and checking steps of a read also tell the user by alert.
 */
#include "FVProjectDocument.h"

#include "FVProjectDocument_p.h"
#include "UAFDeserializerContext.h"
#include "UAFDeserializerFactory.h"
#include "UAFDeserializerFactoryCreator.h"
#include "UAFDictionaryToGeneralInformationDeserializer.h"
#include "UAFJSONWriter_p.h"
#include "UAFSerializerContext.h"
#include "UAFSerializerFactory.h"
#include "UAFSerializerFactoryCreator.h"
#include "UAFValidator.h"
#include "UAFVersions.h"

#include <album/AlbumManager.h>
#include <foundation/BrandedBuildManager.h>
#include <foundation/BuiltInPasswords.h>
#include <foundation/EncryptedContainer.h>
#include <foundation/FVJSON.h>
#include <foundation/FreeSpaceWriting.h>
#include <foundation/JSONSchemaValidator.h>
#include <librarydb/TemplatesManager.h>
#include <platform/FVError.h>
#include <platform/ResourceLocator.h>
#include <templates/TemplateLibrary.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <limits>

using namespace ProjectDocumentPrivate;

namespace {

std::optional<QList<qint64>> versionComponents(const QString &version)
{
    // The whole text, no line end after it; ASCII digits only, which toLongLong reads.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("([0-9]+\\.)?([0-9]+\\.)?(\\*|[0-9]+)")));
    if (!pattern.match(version).hasMatch())
        return std::nullopt;
    QList<qint64> components;
    for (const QString &component : version.split(QLatin1Char('.'))) {
        // After the pattern match a component is either "*" or a run of ASCII digits, so for
        // digits a false ok can only mean overflow.
        bool ok = false;
        const qint64 value = component.toLongLong(&ok);
        // "*" counts as 0; a run of digits too long for 64 bits as the largest value.
        components.append(component == QLatin1String("*") ? 0
                          : ok                            ? value
                                                          : std::numeric_limits<qint64>::max());
    }
    return components;
}

/// Why the project's text failed, for the user: the first spread whose own text fails (the
/// one to change), else the project as a whole.
QString notStorableReason(FVProjectDocument *document)
{
    UAFSerializerContext context;
    context.setFactory(
        UAFSerializerFactoryCreator::factoryByUAFVersion(QString::fromLatin1(UAF_CURRENT_VERSION)));
    context.setProjectDocument(document);
    if (const AlbumManager *album = document->albumManager()) {
        for (const SpreadElementPtr &spread : album->arrayPrintSpreads()) {
            // The text written here is thrown away; what counts is whether the spread can be
            // written on its own.
            UAFJSONWriter out(4 * 1024);
            const UAFSerializerFactory::Writer writer =
                context.factory()->spreadElementSerializer(context, spread.get(), album);
            // A spread without a writer is passed over and not blamed.
            if (writer && (!writer->writeTo(out) || out.failed())) {
                // The index counts from 0 and the user from 1, so index 4 is named as spread 5.
                return text("ProjectNotStorableValueInSpread")
                    .arg(spread->index() + 1);
            }
        }
    }
    return text("ProjectNotStorableValue");
}

} // namespace

// If the text fails, sealing is skipped and the error set by archiveProjectTextToUAF stands.
std::optional<QByteArray> FVProjectDocument::archiveProjectToUAF(FVError *error)
{
    const std::optional<QByteArray> text = archiveProjectTextToUAF(error);
    std::optional<QByteArray> container =
        text ? sealProjectText(*text, BuiltInPasswords::password(PasswordRole::Project), error)
             : std::nullopt;
    // The cached date moves only once a container exists, so a failed archive leaves it as it was.
    if (container)
        updateCachedProjectResourcesFileModificationDate(QDateTime::currentDateTime());
    return container;
}

// Gives the plain, unencrypted text. The finished text is returned whole or not at all: a writer
// that stopped midway counts as a failure even if it had produced some output.
std::optional<QByteArray> FVProjectDocument::archiveProjectTextToUAF(FVError *error)
{
    UAFSerializerContext context;
    context.setFactory(
        UAFSerializerFactoryCreator::factoryByUAFVersion(QString::fromLatin1(UAF_CURRENT_VERSION)));
    context.setProjectDocument(this);
    const UAFSerializerFactory::Writer writer = context.factory()->projectSerializer(context, this);
    // The text straight from the nodes: building the whole tree first cost more than its dump.
    // Room for a little more than the last text, so a large project's text is not copied as
    // it grows.
    static std::atomic<qsizetype> lastSize{0};
    // The size is shared by all documents and is only a hint, so a value left by another project
    // costs memory or some regrowth, never correctness. A last text of 8,000,000 bytes reserves
    // 9,000,000; the first call finds 0 and reserves 64 KiB.
    const qsizetype expected = lastSize.load();
    UAFJSONWriter out(std::max<qsizetype>(64 * 1024, expected + expected / 8));
    const bool written = writer && writer->writeTo(out) && !out.failed();
    std::optional<QByteArray> text;
    if (written) {
        // The size has to be read before the move below, which may leave the result empty.
        lastSize.store(out.result().size());
        text = std::move(out.result());
    }
    if (!text) {
        // Finding the reason serializes the spreads again one by one, so that cost is paid on this
        // failing path alone.
        return failWith<std::optional<QByteArray>>(error, kProjectFileErrorDomain, NotJSON,
                                                   notStorableReason(this));
    }
    return text;
}

// Takes the password from the caller and keeps no state. The container's own message is wrapped in
// the project file error domain, so callers handle one kind of error.
std::optional<QByteArray> FVProjectDocument::sealProjectText(const QByteArray &text,
                                                             const QString &password,
                                                             FVError *error)
{
    FVError containerError;
    std::optional<QByteArray> container =
        EncryptedContainer::containerFromData(text, password, &containerError);
    if (!container) {
        return failWith<std::optional<QByteArray>>(
            error, kProjectFileErrorDomain, NotEncrypted,
            QStringLiteral("The project could not be encrypted: %1").arg(containerError.message));
    }
    return container;
}

// Shows no alert itself; documentToDictionary turns the empty answer into one.
std::optional<QByteArray> FVProjectDocument::decryptProjectDocument(const QByteArray &data) const
{
    std::optional<QByteArray> plaintext = EncryptedContainer::dataFromContainer(
        data, BuiltInPasswords::password(PasswordRole::Project));
    // A file shorter than a container's header decrypts to nothing at all.
    if (plaintext && plaintext->isEmpty())
        return std::nullopt;
    return plaintext;
}

// Each stage that fails here has its own alert, so nullopt means the user has already been told
// why and a caller need not raise a second one.
std::optional<nlohmann::json> FVProjectDocument::documentToDictionary(const QByteArray &data)
{
    const std::optional<QByteArray> plaintext = decryptProjectDocument(data);
    if (!plaintext) {
        displayAlertWithIncorrectProjectDocumentSchemeString(
            text("ProjectFileNotDecryptedInformativeText"));
        return std::nullopt;
    }
    std::optional<nlohmann::json> root = FVJSON::jsonObjectFromData(*plaintext);
    if (!root) {
        displayAlertWithIncorrectProjectDocumentSchemeString(
            text("ProjectFileDamagedInformativeText"));
        return std::nullopt;
    }
    if (!isUAFDocumentValid(*root, *plaintext))
        return std::nullopt;
    return root;
}

// The order of the checks decides which message the user sees: no version, then too new, then no
// schema, then out of form. Looking for the schema before comparing versions would report a newer
// file without a schema here as an unknown version. Each false return has shown its alert.
bool FVProjectDocument::isUAFDocumentValid(const nlohmann::json &root, const QByteArray &plaintext)
{
    // The tree is the plaintext's: the schema checks it without reading the text again.
    Q_UNUSED(plaintext);
    const UAFDictionaryToGeneralInformationDeserializer information(&root);
    const std::optional<QString> version = information.uafVersion();
    if (!version) {
        displayAlertWithIncorrectProjectDocumentSchemeString(
            text("ProjectFileWithoutVersionInformativeText"));
        return false;
    }
    if (!isSupportedUAFVersion(*version)) {
        displayAlertWithUnableToOpenNewProjectString(
            information.uafApplicationVersion().value_or(QString()),
            information.uafPlatform().value_or(QString()));
        return false;
    }
    if (!UAFValidator::jsonSchemeByVersionId(*version)) {
        // A version this program writes no readers for ("1.0", "01.0.2", "1.0.*"): the file
        // is refused by what it says it is, not called damaged.
        const QString shown = version->size() > 32 ? version->left(32) + QChar(0x2026) : *version;
        // The version is text from the file and its digit runs have no length limit, so the alert
        // gets at most 32 characters of it followed by an ellipsis.
        displayAlertWithIncorrectProjectDocumentSchemeString(
            text("ProjectFileUnknownVersionInformativeText")
                .arg(shown, BrandedBuildManager::shortAppName(),
                     QStringList{QString::fromLatin1(UAF_VERSION_1_0_0),
                                 QString::fromLatin1(UAF_VERSION_1_0_1),
                                 QString::fromLatin1(UAF_VERSION_1_0_2)}
                         .join(QStringLiteral(", "))));
        return false;
    }
    QStringList messages;
    if (!checkUAFSchemaOfTree(root, *version, &messages)) {
        // The message of the deepest place names the value to look at; the others are the
        // nodes around it.
        const auto deepest = std::max_element(
            messages.cbegin(), messages.cend(), [](const QString &a, const QString &b) {
                // Depth is judged by the number of "[" in a message, so one with three brackets
                // wins over one with two; among equals the first is taken. With no messages the
                // result is cend(), and the general text is shown below.
                return a.count(QLatin1Char('[')) < b.count(QLatin1Char('['));
            });
        displayAlertWithIncorrectProjectDocumentSchemeString(
            text("ProjectFileOutOfFormInformativeText")
                .arg(deepest == messages.cend() ? text("ProjectNotSavedUnknownReason") : *deepest));
        return false;
    }
    return true;
}

bool FVProjectDocument::isSupportedUAFVersion(const QString &version)
{
    const std::optional<QList<qint64>> current =
        versionComponents(QString::fromLatin1(UAF_CURRENT_VERSION));
    const std::optional<QList<qint64>> file = versionComponents(version);
    if (!current || !file)
        return false;
    // A version of fewer components passes here; no schema exists for it.
    for (qsizetype i = 0; i < std::min(current->size(), file->size()); ++i) {
        // The first differing component settles it, compared as a number: 1.0.10 is newer than
        // 1.0.2, which a comparison of strings would turn round.
        if (file->at(i) != current->at(i))
            return file->at(i) < current->at(i);
    }
    return true;
}

namespace {

/// The schema resource of the version; empty when there is none.
QString schemaPath(const QString &version)
{
    const std::optional<QString> resource = UAFValidator::jsonSchemeByVersionId(version);
    if (!resource)
        return QString();
    // Splits at the last dot, so a name such as "a.b.json" becomes "a.b" and "json".
    const qsizetype dot = resource->lastIndexOf(QLatin1Char('.'));
    return ResourceLocator::pathForResource(resource->left(dot), resource->mid(dot + 1));
}

} // namespace

// Checks from the text, where checkUAFSchemaOfTree takes a tree already parsed. An empty schema
// path fails the check instead of letting the document through unexamined.
bool FVProjectDocument::checkUAFSchema(const QByteArray &plaintext, const QString &version)
{
    const QString path = schemaPath(version);
    return !path.isEmpty()
           && JSONSchemaValidator::validateDocumentData(
               plaintext, path, BuiltInPasswords::password(PasswordRole::Schema));
}

// When no schema path is found this returns false with messages untouched, so a caller must be
// ready for a failure without any message.
bool FVProjectDocument::checkUAFSchemaOfTree(const nlohmann::json &root, const QString &version,
                                             QStringList *messages)
{
    const QString path = schemaPath(version);
    return !path.isEmpty()
           && JSONSchemaValidator::validateDocument(
               root, path, BuiltInPasswords::password(PasswordRole::Schema), QString(), messages);
}

std::optional<QString> FVProjectDocument::uafVersion(const nlohmann::json &root)
{
    return UAFDictionaryToGeneralInformationDeserializer(&root).uafVersion();
}

// Fills target from the tree. Nothing here undoes what a reader set before it failed, so after
// false the target's contents must not be used as a project.
bool FVProjectDocument::deserializeProject(const nlohmann::json &root, FVProjectDocument *target,
                                           FVError *error)
{
    UAFDeserializerContext context;
    context.setFactory(
        UAFDeserializerFactoryCreator::factoryByUAFVersion(uafVersion(root).value_or(QString())));
    // A missing or unknown version ends here, before target is touched.
    if (!context.factory()) {
        return failWith(error, kProjectFileErrorDomain, Unreadable,
                        QStringLiteral("The file's format version has no readers."));
    }
    const auto reader = context.factory()->projectDeserializer(context, target, &root);
    // The return value is not needed: the reader works on target, and its failure and repairs are
    // collected in the context.
    if (reader)
        reader->deserializedObject();
    if (target)
        target->m_imageRecordRepairs = context.repairs();
    if (context.hasFailed()) {
        return failWith(error, kProjectFileErrorDomain, Unreadable, context.failure());
    }
    return true;
}

bool FVProjectDocument::writeToURL(const QUrl &url, FVError *error)
{
    const std::optional<QByteArray> bytes = archiveProjectToUAF(error);
    if (!bytes)
        return false;
    if (!writeToFileIfEnoughFreeDiskSpace(*bytes, url.toLocalFile(), true)) {
        return failWith(error, kProjectFileErrorDomain, NotWritten,
                        QStringLiteral("The project file could not be written."));
    }
    return true;
}

// Loads the file into this document. An unreadable file is refused before any location is
// recorded; a failure while deserializing takes the location back.
bool FVProjectDocument::readFromURL(const QUrl &url, FVError *error)
{
    // Alerts about the file name it while the document has no file yet.
    m_urlBeingRead = url;
    // Clears the URL on each way out, including the early returns.
    const auto readDone = qScopeGuard([this] { m_urlBeingRead = QUrl(); });
    QFile file(url.toLocalFile());
    const std::optional<nlohmann::json> root =
        file.open(QIODevice::ReadOnly) ? documentToDictionary(file.readAll()) : std::nullopt;
    if (!root) {
        return failWith(error, kProjectFileErrorDomain, Unreadable,
                        QStringLiteral("The file is no project file that can be read."));
    }
    setFileURL(url);
    setFullPathOnDisk(url.toLocalFile());
    m_cloudProofingURL = url;
    if (!deserializeProject(*root, this, error)) {
        // All three location values set above are withdrawn together, so the document does not
        // claim a file it failed to load.
        setFileURL(QUrl());
        setFullPathOnDisk(QString());
        m_cloudProofingURL = QUrl();
        displayAlertWithIncorrectProjectDocumentSchemeString();
        return false;
    }
    // The identifier first: the libraries record it as their user.
    updateProjectUUIDandPaths();
    // Names the global manager does not know are skipped, and the project still opens.
    for (const QString &name : arrayLibrariesNames()) {
        if (const TemplateLibraryPtr library =
                TemplatesManager::globalManager()->libraryWithName(name))
            library->libraryUsedInProject(this);
    }
    updateCachedProjectResourcesFileModificationDate(QDateTime::currentDateTime());
    // Comes after deserializeProject, which has filled m_imageRecordRepairs by now.
    reportImageRecordRepairs();
    return true;
}
