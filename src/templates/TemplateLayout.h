#pragma once
#include "LayoutFrame.h"
#include "LikeState.h"
#include "TemplateGuide.h"

#include <platform/KeyedArchive.h>

#include <QList>
#include <QMap>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <nlohmann/json_fwd.hpp>

#include <limits>
#include <memory>
#include <optional>

class TemplateLayout;
class TemplateLayoutLibraryDelegate;
using TemplateLayoutPtr = std::shared_ptr<TemplateLayout>;

/// Marks a single-page layout inside its unique key.
inline constexpr const char *SINGLE_PAGE_SIDE_KEY = "page_side_";
/// Keys of the mirrored variants in `flipedItemsDictionary`.
inline constexpr const char *FLIPED_HORIZONTAL_INDEX_DICTIONARY_KEY = "FlipedHorizontalKey";
inline constexpr const char *FLIPED_VERTICAL_INDEX_DICTIONARY_KEY = "FlipedVerticalKey";
/// Format version written into custom templates.
inline constexpr const char *kCurrentCustomTemplateVersion = "1.0.0";

/// One template: its ordered image frames in template units (the extent of `spreadSize`), the
/// expanded contents (two characters per frame: letter h/v/s, then '*' for a priority frame or
/// a blank), the counts, the unique key (parts joined by "---") and the search flags.
///
/// Identity, not value: layouts have no equality, and lists that share them (the template
/// index, search results, spreads, the clipboard) hold `TemplateLayoutPtr`. The frame list holds
/// `LayoutFramePtr`s owned by the layout; the designer layout may share the same frame objects.
///
/// Copies:
/// - `copy()` (copyWithZone) value-copies createdBy, the three counts, likeState (looked up
///   first when not known yet), type, contentExpanded, libraryName, uniqueKey, the three flags,
///   templateId, both sizes, pageBaseContentDivider, backgroundFrameAlignment and the three
///   version texts; it makes a new frame list with a copy of every frame and deep copies of the
///   mirrored variants, matIds and guides. libraryUUID, spreadUUID and sourceFileUUID are not
///   copied (absent / 0).
/// - `initWithTemplate()` takes the same fields except that the mirrored variants become
///   absent, the divider none and the background alignment 0.
class TemplateLayout : public Archivable
{
public:
    /// "None" for an index or identifier: the divider of a layout that is not page based.
    static constexpr qint64 kNoneIndex = std::numeric_limits<qint64>::max();
    static constexpr const char *kArchiveClassName = "TemplateLayout";

    /// Layout bit mask (`getLayoutBitMask`).
    enum LayoutBit : qint64 {
        FullSpreadLayoutBit = 1,
        FullBleedLayoutBit = 2,
        Is3to2RatioLayoutBit = 4,
    };

    /// `init`: no frames, counts 0, like state not looked up, type -1, divider none, no
    /// background frame, an empty mirrored-variants map, everything else absent or zero.
    TemplateLayout();
    /// `initWithJsonObject:` (the custom-template document). Anything but a JSON object is a
    /// broken caller (files are validated first) and fires the assertion.
    explicit TemplateLayout(const nlohmann::json &jsonObject);
    /// `initWithCoder:`. Reads the older spellings ("libraryname",
    /// "PAGE_BASE_CONTENT_DIVIDER_INDEX", "full_spread_layout" alone) as well.
    explicit TemplateLayout(KeyedUnarchiver &coder);
    ~TemplateLayout() override;

    TemplateLayout(const TemplateLayout &) = delete;
    TemplateLayout &operator=(const TemplateLayout &) = delete;

    /// `initWithTemplate:` (see the class comment for what is taken).
    static TemplateLayoutPtr initWithTemplate(const TemplateLayout &source);
    /// `copyWithZone:` (see the class comment). Subclasses get an object of their own class
    /// through `newInstance()`.
    TemplateLayoutPtr copy() const;
    /// A copy whose key is made custom with the empty salt.
    TemplateLayoutPtr copyAsCustomLayout() const;

    // Frames codes

    /// '1v2h' -> 'v h h ', '2h*1v' -> 'h*h*v '; letters kept as written (case-insensitive
    /// match); the empty text when more than one run is starred or nothing matches.
    static QString templateNameToTemplateContent(const QString &templateName);
    /// Length of the expanded contents divided by 2.
    static quint64 templateContentToFramesCount(const QString &templateContent);

    // Fields

    QString createdBy() const { return m_createdBy; }
    void setCreatedBy(const QString &createdBy) { m_createdBy = createdBy; }
    quint64 numVerticals() const { return m_numVerticals; }
    void setNumVerticals(quint64 value) { m_numVerticals = value; }
    quint64 numHorizontals() const { return m_numHorizontals; }
    void setNumHorizontals(quint64 value) { m_numHorizontals = value; }
    quint64 numSquares() const { return m_numSquares; }
    void setNumSquares(quint64 value) { m_numSquares = value; }

    /// The like state; while it is not known it is asked from the library (through the library
    /// delegate) and kept; 0 (liked) when no library of that name is loaded. The answer is cached
    /// in the layout, so this is const like any other read.
    LikeState likeState() const;
    /// The stored value as it is, without a lookup (none when not looked up yet).
    std::optional<LikeState> storedLikeState() const { return m_likeState; }
    /// Stores the state and records it with the library; without the library only the field
    /// changes.
    void setLikeState(LikeState likeState);

    qint32 type() const { return m_type; }
    void setType(qint32 type) { m_type = type; }

    const QList<LayoutFramePtr> &arrayFrames() const { return m_arrayFrames; }
    QList<LayoutFramePtr> &arrayFrames() { return m_arrayFrames; }
    void setArrayFrames(const QList<LayoutFramePtr> &frames) { m_arrayFrames = frames; }

    QString contentExpanded() const { return m_contentExpanded; }
    void setContentExpanded(const QString &contentExpanded) { m_contentExpanded = contentExpanded; }
    QString libraryName() const { return m_libraryName; }
    void setLibraryName(const QString &libraryName) { m_libraryName = libraryName; }
    QString uniqueKey() const { return m_uniqueKey; }
    void setUniqueKey(const QString &uniqueKey) { m_uniqueKey = uniqueKey; }

    bool fullSpreadLayout() const { return m_fullSpreadLayout; }
    void setFullSpreadLayout(bool value) { m_fullSpreadLayout = value; }
    bool fullBleedLayout() const { return m_fullBleedLayout; }
    void setFullBleedLayout(bool value) { m_fullBleedLayout = value; }
    bool is3to2RatioLayout() const { return m_is3to2RatioLayout; }
    void setIs3to2RatioLayout(bool value) { m_is3to2RatioLayout = value; }

    QSizeF spreadSize() const { return m_spreadSize; }
    void setSpreadSize(const QSizeF &size) { m_spreadSize = size; }
    QSizeF physicalSpreadSize() const { return m_physicalSpreadSize; }
    void setPhysicalSpreadSize(const QSizeF &size) { m_physicalSpreadSize = size; }

    qint64 templateId() const { return m_templateId; }
    void setTemplateId(qint64 templateId) { m_templateId = templateId; }

    /// Unique keys of the mirrored variants under FLIPED_*_INDEX_DICTIONARY_KEY; std::nullopt
    /// when absent (a layout made by `initWithTemplate`).
    const std::optional<QMap<QString, QString>> &flipedItemsDictionary() const
    {
        return m_flipedItemsDictionary;
    }
    void setFlipedItemsDictionary(const std::optional<QMap<QString, QString>> &items)
    {
        m_flipedItemsDictionary = items;
    }

    /// Index of the last frame of the left page; kNoneIndex when not page based.
    qint64 pageBaseContentDivider() const { return m_pageBaseContentDivider; }
    void setPageBaseContentDivider(qint64 divider) { m_pageBaseContentDivider = divider; }
    /// 0: no background frame; otherwise the first frame is a spread-wide background frame.
    qint32 backgroundFrameAlignment() const { return m_backgroundFrameAlignment; }
    void setBackgroundFrameAlignment(qint32 value) { m_backgroundFrameAlignment = value; }

    /// Mat identifiers; std::nullopt when absent.
    const std::optional<QStringList> &matIds() const { return m_matIds; }
    void setMatIds(const std::optional<QStringList> &matIds) { m_matIds = matIds; }
    /// The designer's user guides; an empty list when there are none.
    const QList<TemplateGuide> &guides() const { return m_guides; }
    void setGuides(const QList<TemplateGuide> &guides) { m_guides = guides; }

    QString libraryUUID() const { return m_libraryUUID; }
    void setLibraryUUID(const QString &value) { m_libraryUUID = value; }
    QString spreadUUID() const { return m_spreadUUID; }
    void setSpreadUUID(const QString &value) { m_spreadUUID = value; }
    qint64 sourceFileUUID() const { return m_sourceFileUUID; }
    void setSourceFileUUID(qint64 value) { m_sourceFileUUID = value; }

    QString formatVersion() const { return m_formatVersion; }
    void setFormatVersion(const QString &value) { m_formatVersion = value; }
    QString applicationVersion() const { return m_applicationVersion; }
    void setApplicationVersion(const QString &value) { m_applicationVersion = value; }
    QString platform() const { return m_platform; }
    void setPlatform(const QString &value) { m_platform = value; }

    // Unique keys and variants

    /// 'Classic---_17'; with templateId == kNoneIndex the page pair 'Classic---_3_---_8'.
    void updateUniqueWithTemplateId(qint64 templateId, qint64 leftPageId, qint64 rightPageId);
    /// library id, "---", source-file part, "---", template part.
    void updateUniqueKeyWithLibraryId(const QString &libraryId, const QString &sourceFileId,
                                      const QString &idmlId);
    /// First key part -> library name + content digest of `salt`; then the custom version.
    void updateCustomTemplateUniqueKey(const QString &salt);
    /// For a custom template: format version "1.0.0", platform "Mac OS X" (the stored
    /// format's value) and the running program's short version.
    void updateCustomTemplateVersion();
    /// Stores '<library>---_<|id|>' under the one flagged key; nothing for id -1 or when both
    /// or neither flag is set.
    void addFlipedIndex(qint64 templateId, bool flipedHorizontal, bool flipedVertical);
    void addFlipedLeftPageIndex(qint64 leftId, qint64 flipedRightPageIndex, bool flipedHorizontal,
                                bool flipedVertical);

    // Queries

    /// Number of frames, a background frame included.
    quint64 numFrames() const { return quint64(m_arrayFrames.size()); }
    /// The expanded contents without blanks and '*' ('vhh').
    QString layoutContent() const;
    bool isPageBaseTemplate() const { return m_pageBaseContentDivider != kNoneIndex; }
    bool isSinglePageTemplate() const;
    /// True when the key does not begin with "<libraryName>---".
    bool isCustomTemplate() const;
    qint64 getLayoutBitMask() const;
    void setValuesFromLayoutBitMask(qint64 layoutBitMask);
    QString contentHash() const { return contentHashWithSalt(QString()); }
    /// MD5 hex of every frame's rectangle text, in order, followed by the salt. The texts are
    /// those of the coordinates in single precision, the precision of every stored form, so a
    /// layout keeps its digest over a save and a read.
    QString contentHashWithSalt(const QString &salt) const;
    /// The library's popularity of `uniqueKey`; 0 without the library.
    qint64 getPopularity() const;
    qint64 popularity() const { return getPopularity(); }

    bool needResetLayoutOrder() const;
    bool isAllFramesContainsTheSameOrderNumber() const;
    /// Counts, priority flags, reading-order numbers and (where needed) layer orders from the
    /// expanded contents; run after a layout is read from a stored form.
    void restoreFrameProperties();
    /// Divider from the frames' geometry (first frame right of the middle).
    void readContentDivider();
    /// Expanded contents from the frames' geometry, no priority frame.
    void createContentExpanded();

    // Stored forms

    /// The custom-template document.
    nlohmann::json jsonObject() const;
    /// The description the frame-order checker reads ("template_contents_string",
    /// "background_alignment", "frames").
    nlohmann::json templateCheckerObject() const;
    QVariantMap debugInfoDictionary() const;

    QString archiveClassName() const override { return QString::fromLatin1(kArchiveClassName); }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    /// The allow-list entry that builds layouts from an archive.
    static ArchiveFactory archiveFactory();
    /// The classes a layout archive holds: TemplateLayout and LayoutFrame.
    static ArchiveClassList archiveClassList();

    /// The process-wide link to the loaded libraries (not owned; null to unregister).
    static void setLibraryDelegate(TemplateLayoutLibraryDelegate *delegate);
    static TemplateLayoutLibraryDelegate *libraryDelegate();

protected:
    /// A fresh object of the most derived class, made with `init`, for `copy()`.
    virtual TemplateLayoutPtr newInstance() const;
    /// Takes a like state over as a value: no lookup, nothing recorded with the library.
    void setStoredLikeState(std::optional<LikeState> likeState) { m_likeState = likeState; }
    /// Copies the fields that `copy()` carries into `target`.
    void copyFieldsTo(TemplateLayout &target) const;
    /// Takes the fields that `initWithTemplate` carries from `source`.
    void takeTemplateFields(const TemplateLayout &source);

private:
    QString m_createdBy;
    quint64 m_numVerticals = 0;
    quint64 m_numHorizontals = 0;
    quint64 m_numSquares = 0;
    mutable std::optional<LikeState> m_likeState;
    qint32 m_type = -1;
    QList<LayoutFramePtr> m_arrayFrames;
    QString m_contentExpanded;
    QString m_libraryName;
    QString m_uniqueKey;
    bool m_fullSpreadLayout = false;
    bool m_fullBleedLayout = false;
    bool m_is3to2RatioLayout = false;
    QSizeF m_spreadSize{0, 0};
    QSizeF m_physicalSpreadSize{0, 0};
    qint64 m_templateId = 0;
    std::optional<QMap<QString, QString>> m_flipedItemsDictionary = QMap<QString, QString>();
    qint64 m_pageBaseContentDivider = kNoneIndex;
    qint32 m_backgroundFrameAlignment = 0;
    std::optional<QStringList> m_matIds;
    QList<TemplateGuide> m_guides;
    QString m_libraryUUID;
    QString m_spreadUUID;
    qint64 m_sourceFileUUID = 0;
    QString m_formatVersion;
    QString m_applicationVersion;
    QString m_platform;
};
