#pragma once
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

struct FVError;
class TemplateLibrary;

/// A template library file: an SQLite database with the tables "Properties", "SourceFiles",
/// "Templates" and "Contents", stored inside the encrypted container of the library password.
/// Reads a library's properties and writes a whole library from its description.
///
/// Decrypted databases never touch the disk: they are decrypted into memory and opened with
/// sqlite3_deserialize; a database to be stored is taken with sqlite3_serialize and encrypted
/// before the old file is replaced.
class TemplateLibraryFile
{
public:
    TemplateLibraryFile() = delete;

    /// Reads the `properties` of a library file into a new library, never null. A file that
    /// cannot be read, decrypted or opened gives a library with the file's name and page
    /// orientation -1 (never offered), and is logged.
    static std::shared_ptr<TemplateLibrary> readLibraryAtPath(const QString &libraryPath);
    /// The same for the decrypted database bytes of a library named `name`; `origin` names the
    /// file in the log.
    static std::shared_ptr<TemplateLibrary> readLibraryFromDatabaseData(
        const QString &name, const QByteArray &databaseData, const QString &origin);

    /// Writes a library file from a library description ("Properties", "SourceFiles",
    /// "Templates"). The database is built in memory, encrypted, and then replaces the file at
    /// `libraryPath` atomically; on failure the old file stays and false is returned.
    static bool createLibraryAtPath(const QString &libraryPath, const QVariantMap &description,
                                    FVError *error = nullptr);

    /// The decrypted database bytes of a library or cache file; std::nullopt (logged, with the
    /// reason in *error) when the file cannot be read, is empty, is not a container of the
    /// library password or holds nothing.
    static std::optional<QByteArray> decryptedDatabaseAtPath(const QString &path,
                                                             FVError *error = nullptr);
    /// Encrypts the database bytes with the library password and then replaces
    /// `destinationPath` atomically, creating its folder. A failure leaves the old file.
    static bool storeDatabaseData(const QByteArray &databaseData, const QString &destinationPath,
                                  FVError *error = nullptr);

    /// Frame records of a template description: "OrderNumber", "PositionNumber",
    /// "SerializedProperties".
    static QVariantList createListOfContents(const QVariantList &contents,
                                             const QVariantList &locationSortedList);
    /// Index of the first entry whose "ContentID" equals `contentId`, or 0.
    static qint64 positionNumberForContentId(const QVariant &contentId,
                                             const QVariantList &locationSortedList);
    /// Compact JSON text of a dictionary, or the empty text when it serialises to nothing.
    static QString serializedProperties(const QVariantMap &properties);
};
