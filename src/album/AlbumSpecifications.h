#pragma once
#include <QList>
#include <QMap>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class CatalogueRow;
class FVWebAPI;
class QTimer;

/// The application-wide catalogue of album companies, their album types, sizes and subtypes,
/// and the user's custom size presets.
///
/// The catalogue is an SQLite database in an encrypted container: the shipped resource
/// "print_album_properties.db", or a newer copy downloaded into "Print Album Properties". The
/// newest usable file is decrypted in memory, deserialised into an in-memory database (no SQL
/// from the file is run, no plain copy touches the disk) and read once into a tree of companies
/// that answers the pickers. A file is usable when it decrypts, opens and has the expected
/// tables and columns; an unusable one is passed over for the next candidate or the shipped file.
/// Every hour the service is asked for a newer copy; a download is checked the same way before
/// it is written, atomically, and reloaded.
///
/// Main thread, except the reads of the company tree (`getAlbumSpecificationForCompany` and
/// the pickers), which the project document also makes on its loading thread: the tree is an
/// immutable snapshot replaced as a whole on reload.
class AlbumSpecifications final : public QObject
{
public:
    /// One album type of a company, in catalogue order.
    struct AlbumTypeEntry
    {
        /// The type's name, then " - " and its subtype when it has one.
        QString albumType;
        /// The size as stored, in the company's unit, in the order of the size titles (height
        /// first when "size_name_width_first" is false).
        QSizeF albumSpecifications;
        /// The album specification of the row.
        QVariantMap albumDetailSpecification;
        /// "subtype2", empty when it has none.
        QString albumSubtype;
    };
    struct CompanyEntry
    {
        qint64 companyId = 0;
        QString companyName;
        QList<AlbumTypeEntry> albumTypes;
        QString code;
        QString profile;
    };

    /// How an instance is set up; the shared object uses the defaults.
    struct Setup
    {
        /// The client that asks for newer catalogues (not owned); null: the program's shared one.
        FVWebAPI *webAPI = nullptr;
        /// The process arguments; none given: those of the running application.
        std::optional<QStringList> arguments;
        int updateIntervalMs = 3'600'000;
        /// How long a reload waits while the new-project wizard is the modal window.
        int deferredReloadIntervalMs = 10'000;
    };

    /// The shared instance, made on first use (on the main thread) and kept until the process
    /// ends.
    static AlbumSpecifications &sharedObject();

    /// Loads the newest usable catalogue, reads the presets, builds the company tree and runs
    /// the first update check, which arms the hourly timer.
    explicit AlbumSpecifications(const Setup &setup, QObject *parent = nullptr);
    ~AlbumSpecifications() override;

    /// Tells whether the application's modal window is the new-project wizard's; set by the
    /// application layer. Without it the wizard counts as closed.
    void setNewProjectWindowCheck(std::function<bool()> check);
    bool isNewProjectWindowOpened() const;

    // The catalogue files

    /// Reloads the catalogue (deferred while the wizard is modal). The presets are not re-read.
    void reopenDatabase();
    /// One update check, then the timer is armed again.
    void updateDatabase();
    /// The update timer is armed.
    bool isUpdateScheduled() const;
    /// A reload waits for the wizard to close.
    bool isReloadDeferred() const;

    /// The file name of the catalogue in use (or of `latestDataBase` while none is).
    QString activeDataBaseNameWithExtension() const;
    QString activeDataBaseName() const;
    /// `activeDataBaseName` without "print_album_properties" and "-": empty for the shipped file.
    QString activeDataBaseVersion() const;
    /// The path of the catalogue file in use; empty while none could be loaded.
    QString currentDataBase() const { return m_currentDataBase; }

    /// The process arguments hold "-useDistributionDEDAR".
    bool shouldIngnoreUploadedDEDAR() const;
    static constexpr char16_t loadedMinDatabaseSuffix() { return u'c'; }
    static constexpr char16_t loadedMaxDatabaseSuffix() { return u'z'; }
    /// The shipped catalogue's path.
    static QString shippedDataBase();
    /// The catalogue file to use: the best downloaded candidate, else the shipped file.
    QString latestDataBase() const;
    /// Every catalogue file worth trying, best first; the shipped file comes last.
    QStringList candidateDataBases() const;

    /// The catalogue bytes decrypt, deserialise and hold the expected tables and columns, with
    /// no computed columns, rows and values within the catalogue's limits.
    static bool isUsableCatalogueData(const QByteArray &containerData);
    /// Loads decrypted catalogue bytes as the catalogue in use and rebuilds the tree, for a
    /// reader that has them already (no file; `currentDataBase` becomes empty). False, with the
    /// reason, and the catalogue unchanged when they are not usable.
    bool useCatalogueData(const QByteArray &plain, QString *problem = nullptr);

    // The company tree

    /// The company names whose code the build supports, sorted ignoring case.
    QStringList getCompanies() const;
    /// The album types of the company with a size (in title order) and orientation code ("h",
    /// "v", "s"), in catalogue order; duplicates stay.
    QStringList getAlbumNamesForCompany(const QString &company, const QSizeF &albumSize,
                                        const QString &albumOrientation) const;
    /// The non-empty subtypes of the company's album types of that size, type and orientation.
    QStringList getAlbumSubtypesForCompany(const QString &company, const QSizeF &albumSize,
                                           const QString &albumType,
                                           const QString &albumOrientation) const;
    /// A copy of the specification of the matching album type: sizes compared within 0.001 with
    /// the specification's "album_size" (inches) when `albumSizeInInch`, else with the size as
    /// listed. With a subtype the first entry of that subtype wins, otherwise the last match.
    std::optional<QVariantMap> getAlbumSpecificationForCompany(
        const QString &company, const QSizeF &albumSize, const QString &albumType,
        const QString &albumsSubtype, bool albumSizeInInch, const QString &albumOrientation) const;
    using AlbumSizesCompletion =
        std::function<void(const QMap<QString, QString> &sizeTexts, const QStringList &labels)>;
    /// The sizes of one company in one orientation (1 vertical, 2 square, 3 horizontal), from the
    /// in-memory database: size label ("12x8") -> size text (width first), and the labels sorted
    /// by their numbers. The completion runs before the call returns. Main thread.
    void getAlbumWithOrientation(qint32 orientation, const QString &company,
                                 const AlbumSizesCompletion &completion) const;
    /// YES when the build restricts no company, else whether its list holds the code.
    static bool isSupportedPACCode(const QString &code);
    /// The album specification of one catalogue row.
    static QVariantMap createAlbumSpesificationDictionary(const CatalogueRow &row);
    /// The company tree, in company-id order.
    QList<CompanyEntry> companies() const;

    // Custom size presets (AlbumSpecifications+Presets.cpp)

    /// Reads "custompresets.data", making it with the default preset on first launch. A file
    /// that cannot be read gives the default list; it is reported and kept beside as
    /// "custompresets.data.damaged" until the next write replaces it.
    void readCustomPresets();
    /// Puts the edited preset in place of its saved form (found by its name without the
    /// editor's "PresetModifiedText" suffix) and writes the file; nothing when none is found.
    void saveModifiedPreset(QVariantMap &preset);
    /// Removes the first preset of the same name and writes the file.
    void removePreset(const QVariantMap &preset);
    /// Inserts a copy after the default preset (appends to a shorter list) and writes the file;
    /// false, and the copy taken out again, when the file could not be written.
    bool addPreset(const QVariantMap &preset);
    bool savePresetsToFile();
    /// Every value of the default preset except "creationDate"; the file is not written.
    static void resetPresetToDefaultValues(QVariantMap &preset);
    static QVariantMap defaultPreset();
    /// Gives an old default preset its "insideBleed" and "insideSafeZone".
    void validatePreset();
    /// The list itself: the editor changes its entries in place.
    QList<QVariantMap> &getCustomPresets() { return m_customPresetsArray; }
    /// "custompresets.data" in the presets folder.
    static QString customPresetsFilePath();

private:
    struct Private;
    using CompanyTree = QList<CompanyEntry>;

    void copyDataBaseToImmemoryDataBase();
    void readCompaniesProperties();
    void closeAlbumSpecificationsDatabase();
    void albumPropertiesReceived(const QString &fileName, const QByteArray &fileData);
    std::shared_ptr<const CompanyTree> tree() const { return m_tree.load(); }
    /// The first company of that exact name.
    static const CompanyEntry *companyNamed(const CompanyTree &tree, const QString &company);
    /// The company's album types of a size (in title order) and orientation, in catalogue order.
    QList<AlbumTypeEntry> albumTypesOfSize(const QString &company, const QSizeF &albumSize,
                                           const QString &albumOrientation) const;

    std::unique_ptr<Private> d;
    std::atomic<std::shared_ptr<const CompanyTree>> m_tree;
    QList<QVariantMap> m_customPresetsArray;
    QString m_currentDataBase;
    QTimer *m_updateTimer = nullptr;         // a child
    QTimer *m_deferredReloadTimer = nullptr; // a child
    FVWebAPI *m_webAPI = nullptr;            // not owned
    QStringList m_arguments;
    std::function<bool()> m_newProjectWindowCheck;
};
