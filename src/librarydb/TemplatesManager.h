#pragma once
#include "TemplatePickingParams.h"
#include "LayoutContainer.h"
#include "TemplateSearchResults.h"

#include <templates/TemplateLayoutLibraryDelegate.h>
#include <templates/TemplateLibrary.h>

#include <platform/KeyedArchive.h>

#include <QList>
#include <QMap>
#include <QMutex>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

class DBLibraryWrapper;
class ProjectContext;
class QXmlStreamReader;

/// Two roles, one class.
///
/// The shared instance (`globalManager()`) holds every template library of the installation:
/// it loads the library files at launch, answers lookups by name, writes the global state file
/// "fvconfig.data" at termination and is the front door of usage bookkeeping, library filtering
/// and the layout queries. It is the layouts' link to their libraries (like states, popularity).
///
/// Each project document owns a second instance that remembers, per spread, the layout last
/// chosen for each frames code; its library map stays empty.
///
/// The library map is guarded by a lock (the opening work of a project reads it from its queue);
/// the last-used maps belong to their project's main-thread use.
class TemplatesManager final : public Archivable, public TemplateLayoutLibraryDelegate
{
public:
    static constexpr const char *kArchiveClassName = "TemplatesManager";
    /// The root element of both XML forms.
    static constexpr const char *kXMLRootElementName = "templates_manager";

    /// Spread index -> (last-used key -> unique key).
    using LastUsedLayouts = QMap<qint64, QMap<QString, QString>>;

    /// `init`: four empty maps. A project document makes its own instance this way.
    TemplatesManager();
    /// `initWithCoder:`: the three last-used maps, then every library is loaded, user libraries
    /// included.
    explicit TemplatesManager(KeyedUnarchiver &coder);
    ~TemplatesManager() override;

    TemplatesManager(const TemplatesManager &) = delete;
    TemplatesManager &operator=(const TemplatesManager &) = delete;

    /// The shared instance, created once (also under concurrent first use) with `initPaths()`;
    /// it registers itself as the layouts' library delegate.
    static TemplatesManager *globalManager();

    /// Creates the shipped-libraries folder and the user-libraries folder when missing.
    void initPaths();

    // Libraries

    /// Replaces the library map with the libraries on disk: "<root>/<folder>/<name>.db" below
    /// the shipped-libraries folder, then (with the flag) below the user-libraries folder. A
    /// later library of the same name replaces an earlier one, so a user library wins.
    void loadLibraries(bool includeUserLibraries);
    /// The library with that name, or null.
    TemplateLibraryPtr libraryWithName(const QString &name) const;
    /// (spreadWidth, spreadHeight) of that library; 0 x 0 without it.
    QSizeF spreadSizeForLibraryWithName(const QString &name) const;
    /// Every loaded library in map order (by name).
    QList<TemplateLibraryPtr> allLibraries() const;
    /// Records the usage change of a spread's layout with the libraries of the two layouts.
    void userChangeTemplateLayout(const TemplateLayout *oldLayout, const TemplateLayout *newLayout,
                                  ProjectContext *project);
    void sendLocalTemplatesPopularity();
    void checkForPopularityUpdate();

    // Layout queries (TemplatesManager+LayoutQueries.cpp): the album model's front door to the
    // template search of a project's index. They use no state of the manager; everything runs
    // on the caller's thread and a completion block is called before the call returns.

    /// Most frames a spread may have for the full, exact-list and near-match queries.
    static constexpr quint64 kMaxSearchFramesCount = 24;

    /// The full query: up to 24 frames, the project library's full search; more than 24
    /// frames, block(none, none, none). Without a project library nothing is called unless the
    /// code has more than 24 frames.
    static void templatesForCode(const QString &code, DBLibraryWrapper *projectLibrary,
                                 const TemplatePickingParams &params,
                                 const TemplateSearchCompletionBlock &completionBlock);
    /// The exact list, custom templates included and sorted; none for more than 24 frames or
    /// a code without a frame letter. The library names are not used.
    static OptionalLayoutList layoutsFromCode(const QString &code,
                                              const QStringList &forLibrariesWithNames,
                                              DBLibraryWrapper *projectLibrary,
                                              const TemplatePickingParams &params);
    /// The first near match and its moves; none for more than 24 frames.
    static std::optional<NonExactMatchTemplate> nonExactMatchLayoutForCode(
        const QString &code, DBLibraryWrapper *projectLibrary, const TemplatePickingParams &params);
    /// One layout whose unique key matches the LIKE pattern (or, with `UniqueKeyMatch::Exact`,
    /// is the key); none without a key. No frame limit.
    static std::optional<LayoutContainer> getPageBaseLayoutWithUniqueKey(
        const std::optional<QString> &uniqueKey, const QString &code,
        const QStringList &forLibrariesWithNames, DBLibraryWrapper *projectLibrary,
        const TemplatePickingParams &params, UniqueKeyMatch match = UniqueKeyMatch::Pattern);
    /// Custom templates first (disliked ones last), then by like state, popularity (higher
    /// first), spread-based before page-based, fewer squares. Layouts that compare equal keep
    /// their order.
    static LayoutList sortTemplateByLikeStateLayouts(const LayoutList &layouts);
    /// The same; a given rearrangement list is replaced by one reordered in step.
    static LayoutList sortTemplateByLikeStateLayouts(const LayoutList &layouts,
                                                     RearrangementList *rearranges);
    /// For strings of equal length: 2 per equal character, 1 per differing one where the
    /// template has "*"; 0 for different lengths.
    static qint64 searchResultRankForTemplateContent(const QString &templateContent,
                                                     const QString &originalTemplateContent);
    /// The regular expression of an expanded contents for the single-code search: squares
    /// allowed turns "h" into "[hs]" and "v" into "[vs]"; without priority required "*" and
    /// blank each become "[*\s]", with it "*" becomes "\*".
    static QString templateContentToQuery(const QString &content, bool allowSquares,
                                          bool requirePriority);

    // Caching run (TemplatesManager+Caching.cpp)

    /// Launch arguments of the caching run: with the first, the shipped libraries' index caches
    /// are built at launch; with both, the program then quits, with status 0 when every cache
    /// was written.
    static constexpr const char *kCacheTemplateLibrariesArgument = "--cache-template-libraries";
    static constexpr const char *kQuitAfterCachingArgument = "--quit-after-caching";
    /// Loads the shipped libraries only (for the rest of the run) and builds the index cache of
    /// each alone, with a fresh index and the clear flag. Main thread; blocks until done. False
    /// when a cache could not be written; each such library and why is in *failures.
    bool buildCashedLibrary(QStringList *failures = nullptr);

    // Library filtering

    /// Libraries of `fromArrayOfLibraries` chosen by an orientation code (-1 none; 0 tablet;
    /// 1 portrait, with orientation-0 libraries not named "iPad..."; 2 square; 3 landscape;
    /// 4, 5, 6 tablet libraries followed by those of orientation 1, 2, 3). std::nullopt when the
    /// list is empty, the code is -1 or outside 0..6, or nothing is chosen.
    std::optional<QList<TemplateLibraryPtr>> librariesForOrientation(
        qint32 orientation, const QList<TemplateLibraryPtr> &fromArrayOfLibraries) const;
    /// The same over every loaded library, in map order.
    std::optional<QList<TemplateLibraryPtr>> allLibrariesForOrientation(qint32 orientation) const;
    /// The libraries named (in the names' order, unknown names skipped), then filtered.
    std::optional<QList<TemplateLibraryPtr>> librariesForOrientation(
        qint32 orientation, const QStringList &fromLibrariesWithNames) const;
    /// The libraries whose spread proportions are closest to the output size's (with the
    /// tolerance check for custom sizes and the hidden flag), sorted for display: thin-named,
    /// thick-named, plain display names, then those without one. Libraries made for particular
    /// album types take part only with `isAlbumTypeDepended` (the album type names libraries);
    /// the others always do.
    QList<TemplateLibraryPtr> allLibrariesWithOutputSize(const QSizeF &outputSize,
                                                         bool isCustomSpecifications,
                                                         bool includeHidden,
                                                         bool isAlbumTypeDepended) const;
    /// Sorts libraries as `allLibrariesWithOutputSize` does.
    static void sortLibrariesForDisplay(QList<TemplateLibraryPtr> &libraries);

    // Last-used layouts (per-project instance)

    /// "<frames code>1" without a background frame (alignment 0), "<frames code>0" with one.
    static QString lastUsedKey(const QString &framesCode, const TemplatePickingParams &params);
    void addToLastUsedLayoutsLayoutWithUniqueKey(const QString &uniqueKey,
                                                 const QString &framesCode, qint64 spreadIndex,
                                                 qint32 orientation,
                                                 const TemplatePickingParams &params);
    /// The unique key last chosen, or std::nullopt. A spread index without an entry gets an
    /// empty one.
    std::optional<QString> lastUsedLayoutCodeForFramesCode(const QString &framesCode,
                                                           qint64 spreadIndex, qint32 orientation,
                                                           const TemplatePickingParams &params);
    /// Drops the spread's whole entry in the picked map (a non-empty frames code is required,
    /// but it selects nothing).
    void removeLastUsedLayoutCodeForFramesCode(const QString &framesCode, qint64 spreadIndex,
                                               qint32 orientation,
                                               const TemplatePickingParams &params);

    const LastUsedLayouts &dictLastUsedLayoutsPrint() const { return m_dictLastUsedLayoutsPrint; }
    const LastUsedLayouts &dictLastUsedLayoutsIPad() const { return m_dictLastUsedLayoutsIPad; }
    const LastUsedLayouts &dictLastUsedPageLayouts() const { return m_dictLastUsedPageLayouts; }
    /// Restoring a stored project version starts from new empty maps.
    void resetLastUsedLayouts();

    /// The owning project of a per-project instance (not owned; read by nobody here).
    ProjectContext *document() const { return m_document; }
    void setDocument(ProjectContext *document) { m_document = document; }

    // XML forms

    /// "<templates_manager></templates_manager>": the global state file's content.
    QString asXMLString() const;
    /// The three last-used maps ("last_used_layouts_ipad", "last_used_layouts_print",
    /// "last_used_page_layouts"), one "<layout><key>spread index</key><code>...</code></layout>"
    /// per spread, the code being the spread's last-used map as compact JSON text. Text is
    /// escaped.
    QString asXMLStringLocal() const;
    /// Reads the element the reader stands on (its start tag): the "layout" entries of the three
    /// lists, whose key is a spread index and whose code is a last-used map, are added to the
    /// maps; nothing is cleared first. Entries with an empty key or code, or that are not of
    /// that form, are skipped.
    void fromXMLElement(QXmlStreamReader &reader);
    /// Parses `xml` as one element and reads it. Documents with a DTD are refused (no entity is
    /// ever expanded). False when the text is not one XML element.
    bool fromXMLString(const QString &xml);
    /// Launch: reads "fvconfig.data" when it holds one XML element; otherwise nothing changes.
    bool readGlobalStateFile(const QString &filePath);
    /// Termination: writes `asXMLString()` as UTF-8, atomically and only when the volume has room.
    /// False (logged) when the write failed; an old file then stays.
    bool writeGlobalStateFile(const QString &filePath) const;

    // Keyed archive

    QString archiveClassName() const override { return QString::fromLatin1(kArchiveClassName); }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    static ArchiveFactory archiveFactory();

    // The layouts' link to their libraries

    std::optional<LikeState> layoutLikeStateForTemplate(const TemplateLayout &layout,
                                                        bool singlePageBaseTemlate) override;
    bool setLikeStateForTemplate(LikeState state, const TemplateLayout &layout,
                                 bool singlePageBaseTemlate) override;
    std::optional<qint64> popularityForTemplate(const TemplateLayout &layout) override;

private:
    LastUsedLayouts &lastUsedLayoutsFor(qint32 orientation, const TemplatePickingParams &params);
    void loadLibrariesBelow(const QString &root, bool isUserRoot,
                            QMap<QString, TemplateLibraryPtr> &libraries);

    mutable QMutex m_librariesMutex;
    QMap<QString, TemplateLibraryPtr> m_dictLibraries;
    LastUsedLayouts m_dictLastUsedLayoutsPrint;
    LastUsedLayouts m_dictLastUsedLayoutsIPad;
    LastUsedLayouts m_dictLastUsedPageLayouts;
    ProjectContext *m_document = nullptr; // not owned
};
