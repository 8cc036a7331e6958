/*
 * Holds one spread layout with its frames and the frames code that describes them, and moves it
 * between JSON, the keyed archive and copies. Both reading constructors fill the fields and then
 * call restoreFrameProperties, which derives ordinals, stars and letter counts from the code and
 * the background alignment; only a failed frame in an archive ends the reading earlier. The like
 * state is looked up through a process-wide library delegate on first use and cached in the
 * layout. Unique keys are parts joined by a separator, and the first part tells custom layouts
 * from library ones.
 */
#include "TemplateLayout.h"
#include "ArchivedText_p.h"
#include "TemplateLayoutLibraryDelegate.h"
#include "TemplatesJson_p.h"

#include <foundation/ApplicationVersion.h>
#include <foundation/FVJSONUtilities.h>
#include <foundation/Utilities.h>
#include <platform/Assert.h>
#include <platform/Log.h>

#include <QRegularExpression>

#include <nlohmann/json.hpp>

#include <atomic>
#include <charconv>
#include <string>

namespace {

// A coordinate as the shortest text of its single-precision value: layouts are stored in single
// precision (project files, archives), so a digest over these texts survives a store and a read.
QString singlePrecisionText(double value)
{
    const float single = float(value);
    // Negative zero compares equal to zero, so -0.0 and 0.0 give the same text and the same
    // digest. Doubles too small for a float also end here.
    if (single == 0.0f)
        return QStringLiteral("0");
    // Without a precision, std::to_chars writes the shortest digits that read back to the same
    // float and ignores the locale: 0.1 gives "0.1". Such text is well under 32 characters for any
    // float.
    char digits[32];
    const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, single);
    return QString::fromLatin1(digits, qsizetype(result.ptr - digits));
}

// This text goes into contentHashWithSalt, so a change of its format changes the keys made for
// custom layouts.
QString singlePrecisionRectText(const QRectF &rect)
{
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(singlePrecisionText(rect.x()), singlePrecisionText(rect.y()),
             singlePrecisionText(rect.width()), singlePrecisionText(rect.height()));
}

// Two characters per frame in expanded contents: the frame letter and a blank.
QLatin1String expandedCell(const QRectF &frame)
{
    switch (Utilities::layoutFrameTypeWithFrame(frame)) {
    case Utilities::LayoutFrameTypeHorizontal:
        return QLatin1String("h ");
    case Utilities::LayoutFrameTypeVertical:
        return QLatin1String("v ");
    // Any type other than horizontal or vertical counts as a square, just as
    // restoreFrameProperties counts the letters.
    default:
        return QLatin1String("s ");
    }
}

// Shared by all layouts and not owned here. The atomic covers only the pointer itself: whoever
// sets a delegate must keep it alive while layouts may still call it.
std::atomic<TemplateLayoutLibraryDelegate *> s_libraryDelegate{nullptr};

// Joins the parts of a unique key. Building, splitting and the custom-layout test all rely on the
// same text, so keys already stored depend on it too.
const QString kKeySeparator = QStringLiteral("---");
// A frames code never describes more frames than a spread holds; a count far beyond that is
// a broken code, and expanding it would only exhaust memory.
constexpr qint64 kMaxExpandedLayoutFrames = 4096;

QString magnitudeText(qint64 value)
{
    // The subtraction is done unsigned because negating the lowest qint64 as a signed value would
    // overflow; -5 gives 5.
    const quint64 magnitude = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    return QString::number(magnitude);
}

// Keeps null from passing on to results: layoutContent, for one, returns empty text and not null
// for a layout without contents.
QString textOrEmpty(const QString &text)
{
    return text.isNull() ? QString(QLatin1String("")) : text;
}

// Text-valued archive entries are "objects": a null text is written as the null reference.
QString decodeText(KeyedUnarchiver &coder, const QString &key)
{
    // A missing key and a value that is not text both come back as null, which the archive
    // constructor uses as the sign to try another key or to rebuild the contents.
    if (!coder.containsValue(key))
        return QString();
    const QVariant value = coder.decodeVariant(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

QMap<QString, QString> textMapFromVariant(const QVariant &value)
{
    // Entries whose value is not text are dropped one by one; the rest of the map is kept.
    QMap<QString, QString> map;
    const QVariantMap entries = value.toMap();
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (it.value().typeId() == QMetaType::QString)
            map.insert(it.key(), it.value().toString());
    }
    return map;
}

// toStdString encodes as UTF-8, the encoding nlohmann::json expects of its strings.
std::string utf8(const QString &text)
{
    return text.toStdString();
}

} // namespace

// Construction

TemplateLayout::TemplateLayout() = default;

TemplateLayout::~TemplateLayout() = default;

// Reads the form that jsonObject writes. List entries of the wrong type are skipped without an
// error, so the result can hold fewer frames, ids or guides than the document lists.
TemplateLayout::TemplateLayout(const nlohmann::json &jsonObject)
{
    if (!jsonObject.is_object()) {
        Assert::fail("[aSerializedObjects isKindOfClass:[NSDictionary class]]", Q_FUNC_INFO,
                     "DataClasses/LayoutClasses/TemplateLayout", __LINE__,
                     QStringLiteral("Serialized object must be dictionary class."));
    }
    using namespace TemplatesJson;
    // Gives JSON null for an absent key, so the type tests below cover a missing key as well as a
    // wrong type.
    const auto value = [&](const char *key) -> nlohmann::json {
        const auto it = jsonObject.find(key);
        return it == jsonObject.end() ? nlohmann::json() : *it;
    };

    m_spreadSize = FVJSONUtilities::sizeFromJsonObject(value("spread_size"));
    m_physicalSpreadSize = FVJSONUtilities::sizeFromJsonObject(value("physical_spread_size"));
    m_createdBy = textValue(jsonObject, "createdby");
    m_type = int32Value(jsonObject, "type", 0);

    const nlohmann::json frames = value("frames");
    if (frames.is_array()) {
        for (const nlohmann::json &frame : frames) {
            // Only objects make frames; the document was validated before it got here.
            if (frame.is_object())
                m_arrayFrames.append(std::make_shared<LayoutFrame>(frame));
        }
    }

    m_libraryName = textValue(jsonObject, "library_name");
    m_uniqueKey = textValue(jsonObject, "unique_key");
    m_contentExpanded = textValue(jsonObject, "content_expanded");
    m_pageBaseContentDivider = int64Value(jsonObject, "page_base_content_divider_index", 0);
    m_backgroundFrameAlignment = int32Value(jsonObject, "background_frame_alignment", 0);
    setValuesFromLayoutBitMask(int64Value(jsonObject, "layout_type_bit_mask", 0));

    QMap<QString, QString> flipedItems;
    const nlohmann::json fliped = value("flipedItems");
    if (fliped.is_object()) {
        for (auto it = fliped.begin(); it != fliped.end(); ++it) {
            if (it.value().is_string())
                flipedItems.insert(QString::fromStdString(it.key()),
                                   QString::fromStdString(it.value().get<std::string>()));
        }
    }
    // Set even when the key is absent: a layout read from JSON has an empty dictionary here, not
    // an unset one, and jsonObject then writes an empty "flipedItems" object.
    m_flipedItemsDictionary = flipedItems;

    const nlohmann::json matIds = value("mat_id");
    // The ids are set only when the key holds an array; an empty array gives a list that is set
    // but empty.
    if (matIds.is_array()) {
        QStringList ids;
        for (const nlohmann::json &id : matIds) {
            if (id.is_string())
                ids.append(QString::fromStdString(id.get<std::string>()));
        }
        m_matIds = ids;
    }

    const nlohmann::json guides = value("guides");
    if (guides.is_array()) {
        for (const nlohmann::json &guide : guides) {
            if (const auto parsed = TemplateGuide::fromJsonObject(guide))
                m_guides.append(*parsed);
        }
    }

    m_formatVersion = textValue(jsonObject, "file_format_version");
    m_applicationVersion = textValue(jsonObject, "application_version");
    m_platform = textValue(jsonObject, "platform");

    // Has to come last, since it matches the frames against the contents and the background
    // alignment read above.
    restoreFrameProperties();
}

TemplateLayout::TemplateLayout(KeyedUnarchiver &coder)
{
    // An archived layout starts from zeros, not from init.
    m_type = 0;
    m_pageBaseContentDivider = 0;

    // The spread size is read before the divider, because readContentDivider compares the frames
    // with half of this width.
    m_spreadSize = QSizeF(coder.decodeFloat(QStringLiteral("spread_size_width")),
                          coder.decodeFloat(QStringLiteral("spread_size_height")));
    m_physicalSpreadSize = QSizeF(coder.decodeFloat(QStringLiteral("physical_spread_width")),
                                  coder.decodeFloat(QStringLiteral("physical_spread_height")));

    m_createdBy = decodeText(coder, QStringLiteral("createdby"));
    m_type = coder.decodeInt32(QStringLiteral("type"));
    const QList<ArchivablePtr> frames = coder.decodeObjectList(QStringLiteral("frames"));
    for (const ArchivablePtr &object : frames) {
        auto frame = std::dynamic_pointer_cast<LayoutFrame>(object);
        // A frame of another class fails the whole archive, unlike a bad guide or id further down.
        // The layout is left half read, and archiveFactory checks the decoder before handing it
        // out.
        if (!frame) {
            coder.failWithError(QStringLiteral("The frames of a layout must be layout frames."));
            return;
        }
        m_arrayFrames.append(frame);
    }
    m_uniqueKey = decodeText(coder, QStringLiteral("uniquecode"));

    // The background alignment decides whether the first frame is described by the contents,
    // so it is read before contents are rebuilt from the geometry.
    m_backgroundFrameAlignment = coder.decodeInt32(QStringLiteral("background_frame_alignment"));
    m_contentExpanded = decodeText(coder, QStringLiteral("ContentExpanded"));
    // Only null leads to a rebuild; stored empty text is kept as it is.
    if (m_contentExpanded.isNull())
        createContentExpanded();

    m_flipedItemsDictionary =
        coder.containsValue(QStringLiteral("flipedItems"))
            ? textMapFromVariant(coder.decodeVariant(QStringLiteral("flipedItems")))
            : QMap<QString, QString>();

    m_libraryName = decodeText(coder, QStringLiteral("library_name"));
    // A second spelling of the key, tried only when the first gives null. encodeWithCoder writes
    // just the first.
    if (m_libraryName.isNull())
        m_libraryName = decodeText(coder, QStringLiteral("libraryname"));

    // The upper-case key wins when both are present, though encodeWithCoder writes only the
    // lower-case one.
    const QString olderDividerKey = QStringLiteral("PAGE_BASE_CONTENT_DIVIDER_INDEX");
    m_pageBaseContentDivider =
        coder.containsValue(olderDividerKey)
            ? coder.decodeInt64(olderDividerKey)
            : coder.decodeInt64(QStringLiteral("page_base_content_divider_index"));
    // A divider of 0 counts as unknown and is worked out again from the unique key, the spread
    // width and the frames, all of which are read by now. A real "none" is kNoneIndex, not 0.
    if (m_pageBaseContentDivider == 0)
        readContentDivider();

    // With a mask, all three flags come from it and the separate boolean is ignored. Without one,
    // only the full-spread flag is read.
    if (coder.containsValue(QStringLiteral("layout_type_bit_mask")))
        setValuesFromLayoutBitMask(coder.decodeInt64(QStringLiteral("layout_type_bit_mask")));
    else
        m_fullSpreadLayout = coder.decodeBool(QStringLiteral("full_spread_layout"));

    // The archive does not store the like state, so the first likeState call has to ask the
    // library.
    m_likeState.reset();

    if (coder.containsValue(QStringLiteral("mat_id"))) {
        const QVariant ids = coder.decodeVariant(QStringLiteral("mat_id"));
        // An invalid value leaves the ids unset, while a valid but empty list sets them to an
        // empty list.
        if (ids.isValid()) {
            QStringList list;
            for (const QVariant &id : ids.toList()) {
                if (id.typeId() == QMetaType::QString)
                    list.append(id.toString());
            }
            m_matIds = list;
        }
    }
    if (coder.containsValue(QStringLiteral("guides"))) {
        for (const QVariant &guide : coder.decodeVariant(QStringLiteral("guides")).toList()) {
            if (const auto parsed = TemplateGuide::fromVariant(guide))
                m_guides.append(*parsed);
        }
    }

    m_templateId = coder.decodeInt64(QStringLiteral("template_id"));
    m_spreadUUID = decodeText(coder, QStringLiteral("spread_uuid"));
    m_libraryUUID = decodeText(coder, QStringLiteral("library_uuid"));
    m_sourceFileUUID = coder.decodeInt64(QStringLiteral("source_file_uuid"));
    m_formatVersion = decodeText(coder, QStringLiteral("file_format_version"));
    m_applicationVersion = decodeText(coder, QStringLiteral("application_version"));
    m_platform = decodeText(coder, QStringLiteral("platform"));

    restoreFrameProperties();
}

// The result is a new layout with its own frames, but without the source's flipped items, divider
// or background alignment.
TemplateLayoutPtr TemplateLayout::initWithTemplate(const TemplateLayout &source)
{
    auto layout = std::make_shared<TemplateLayout>();
    layout->takeTemplateFields(source);
    return layout;
}

// Differs from copyFieldsTo in what it leaves behind: flipped items, divider and background
// alignment are reset here, and this layout's own library, spread and source file ids stay
// untouched.
void TemplateLayout::takeTemplateFields(const TemplateLayout &source)
{
    m_createdBy = source.m_createdBy;
    m_numVerticals = source.m_numVerticals;
    m_numHorizontals = source.m_numHorizontals;
    m_numSquares = source.m_numSquares;
    // Goes through likeState() and not the field, so a source that was never asked looks its state
    // up now and caches it too.
    m_likeState = source.likeState();
    m_type = source.m_type;
    // The source must be another object: this list is emptied before the source's frames are read.
    m_arrayFrames.clear();
    // Frames are held by shared pointers, so appending them without a copy would let a change in
    // one layout show up in the other.
    for (const LayoutFramePtr &frame : source.m_arrayFrames)
        m_arrayFrames.append(frame->copy());
    m_contentExpanded = source.m_contentExpanded;
    m_libraryName = source.m_libraryName;
    m_uniqueKey = source.m_uniqueKey;
    m_fullSpreadLayout = source.m_fullSpreadLayout;
    m_fullBleedLayout = source.m_fullBleedLayout;
    m_is3to2RatioLayout = source.m_is3to2RatioLayout;
    m_spreadSize = source.m_spreadSize;
    m_physicalSpreadSize = source.m_physicalSpreadSize;
    m_templateId = source.m_templateId;
    m_matIds = source.m_matIds;
    m_guides = source.m_guides;
    m_formatVersion = source.m_formatVersion;
    m_applicationVersion = source.m_applicationVersion;
    m_platform = source.m_platform;
    m_flipedItemsDictionary.reset();
    // kNoneIndex stands for "no divider"; 0 would be taken as unknown when the layout is read back
    // from an archive.
    m_pageBaseContentDivider = kNoneIndex;
    m_backgroundFrameAlignment = 0;
}

TemplateLayoutPtr TemplateLayout::newInstance() const
{
    return std::make_shared<TemplateLayout>();
}

TemplateLayoutPtr TemplateLayout::copy() const
{
    TemplateLayoutPtr layout = newInstance();
    copyFieldsTo(*layout);
    return layout;
}

// Unlike takeTemplateFields, this keeps the flipped items, the divider and the background
// alignment. The target must not be this layout, since its frames are cleared before they are
// copied.
void TemplateLayout::copyFieldsTo(TemplateLayout &target) const
{
    target.m_createdBy = m_createdBy;
    target.m_numVerticals = m_numVerticals;
    target.m_numHorizontals = m_numHorizontals;
    target.m_numSquares = m_numSquares;
    // The copy takes the state as looked up; writing the value just read back into the
    // library would change none of its lists.
    target.m_likeState = likeState();
    target.m_type = m_type;
    target.m_arrayFrames.clear();
    for (const LayoutFramePtr &frame : m_arrayFrames)
        target.m_arrayFrames.append(frame->copy());
    target.m_contentExpanded = m_contentExpanded;
    target.m_libraryName = m_libraryName;
    target.m_uniqueKey = m_uniqueKey;
    target.m_fullSpreadLayout = m_fullSpreadLayout;
    target.m_fullBleedLayout = m_fullBleedLayout;
    target.m_is3to2RatioLayout = m_is3to2RatioLayout;
    target.m_templateId = m_templateId;
    target.m_spreadSize = m_spreadSize;
    target.m_physicalSpreadSize = m_physicalSpreadSize;
    target.m_flipedItemsDictionary = m_flipedItemsDictionary;
    target.m_pageBaseContentDivider = m_pageBaseContentDivider;
    target.m_backgroundFrameAlignment = m_backgroundFrameAlignment;
    target.m_matIds = m_matIds;
    target.m_guides = m_guides;
    target.m_formatVersion = m_formatVersion;
    target.m_applicationVersion = m_applicationVersion;
    target.m_platform = m_platform;
    // The copy keeps the template id but not the ids that tie the original to a library, a spread
    // or a source file.
    target.m_libraryUUID.clear();
    target.m_spreadUUID.clear();
    target.m_sourceFileUUID = 0;
}

TemplateLayoutPtr TemplateLayout::copyAsCustomLayout() const
{
    // The key is changed on the copy only, so this layout keeps its own key, format version and
    // platform. The hash in the new key is taken from the copied frames.
    TemplateLayoutPtr layout = copy();
    layout->updateCustomTemplateUniqueKey(QString(QLatin1String("")));
    return layout;
}

// Frames codes

QString TemplateLayout::templateNameToTemplateContent(const QString &templateName)
{
    // Matching ignores letter case, and text between the runs is skipped, not rejected. "2s1h*"
    // gives "s " twice and then "h*", that is "s s h*".
    static const QRegularExpression runs(QStringLiteral("([0-9]+)([svh])(\\*)*"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString content;
    int starredRuns = 0;
    qint64 frames = 0;
    auto it = runs.globalMatch(templateName);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        bool fits = false;
        qint64 count = match.capturedView(1).toLongLong(&fits);
        // toLongLong fails for numbers beyond 64 bits. These and counts above the qint32 range are
        // cut to the qint32 maximum, which the frame limit below then rejects; the cut also keeps
        // the running sum from overflowing.
        if (!fits || count > std::numeric_limits<qint32>::max())
            count = std::numeric_limits<qint32>::max();
        const bool starred = match.capturedLength(3) > 0;
        // At most one run may be starred, and a second one voids the whole code: "1h*2v*" gives
        // empty text. A star applies to its whole run, so "3s*" gives "s*s*s*".
        if (starred && ++starredRuns == 2)
            return QString(QLatin1String(""));
        frames += count;
        // Tested before the text grows, so the count given to repeated() is at most 4096 and fits
        // an int.
        if (frames > kMaxExpandedLayoutFrames) {
            FV_LOG(QStringLiteral("Frames code %1 describes too many frames.").arg(templateName));
            return QString(QLatin1String(""));
        }
        const QString letter = match.captured(2);
        const QString pair = letter + (starred ? QLatin1Char('*') : QLatin1Char(' '));
        content += pair.repeated(int(count));
    }
    // Text without any run leaves the content null; the caller gets empty text, the same as for a
    // rejected code.
    return content.isNull() ? QString(QLatin1String("")) : content;
}

quint64 TemplateLayout::templateContentToFramesCount(const QString &templateContent)
{
    // "s s h*" has 6 characters and gives 3. The division drops an odd character at the end.
    return quint64(templateContent.length()) / 2;
}

// Like state and popularity

void TemplateLayout::setLibraryDelegate(TemplateLayoutLibraryDelegate *delegate)
{
    s_libraryDelegate.store(delegate);
}

TemplateLayoutLibraryDelegate *TemplateLayout::libraryDelegate()
{
    return s_libraryDelegate.load();
}

LikeState TemplateLayout::likeState() const
{
    // After the first call the library is not asked again. With no delegate, or no answer from it,
    // the state becomes Liked and that default is cached as well, so a delegate set later does not
    // change it. The method is const yet writes the cache, so threads sharing a layout need their
    // own locking.
    if (m_likeState)
        return *m_likeState;
    std::optional<LikeState> state;
    if (TemplateLayoutLibraryDelegate *delegate = libraryDelegate())
        state = delegate->layoutLikeStateForTemplate(*this, isSinglePageTemplate());
    m_likeState = state.value_or(LikeState::Liked);
    return *m_likeState;
}

void TemplateLayout::setLikeState(LikeState likeState)
{
    // The cache is written first, so if the delegate calls likeState on this layout it gets the
    // new value without another lookup.
    m_likeState = likeState;
    if (TemplateLayoutLibraryDelegate *delegate = libraryDelegate())
        delegate->setLikeStateForTemplate(likeState, *this, isSinglePageTemplate());
}

qint64 TemplateLayout::getPopularity() const
{
    TemplateLayoutLibraryDelegate *delegate = libraryDelegate();
    // No delegate and no answer both count as 0. Nothing is cached, so each call asks again.
    return delegate ? delegate->popularityForTemplate(*this).value_or(0) : 0;
}

// Unique keys and variants

void TemplateLayout::updateUniqueWithTemplateId(qint64 templateId, qint64 leftPageId,
                                                qint64 rightPageId)
{
    // Concatenated, not formatted: library names are outside text.
    const QString prefix = textOrEmpty(m_libraryName) + kKeySeparator + QLatin1Char('_');
    // The page ids matter only when there is no template id. For library "Lib", template 12 gives
    // "Lib---_12", while pages 3 and 4 give "Lib---_3_---_4".
    if (templateId != kNoneIndex) {
        m_uniqueKey = prefix + QString::number(templateId);
        return;
    }
    m_uniqueKey = prefix + QString::number(leftPageId) + QLatin1Char('_') + kKeySeparator
                  + QLatin1Char('_') + QString::number(rightPageId);
}

void TemplateLayout::updateUniqueKeyWithLibraryId(const QString &libraryId,
                                                  const QString &sourceFileId,
                                                  const QString &idmlId)
{
    // A null part still keeps its separators, so the position of the other parts does not shift:
    // "L", null and "7" give "L------7".
    m_uniqueKey = textOrEmpty(libraryId) + kKeySeparator + textOrEmpty(sourceFileId) + kKeySeparator
                  + textOrEmpty(idmlId);
}

void TemplateLayout::updateCustomTemplateUniqueKey(const QString &salt)
{
    // Splitting always yields at least one part, even for an empty key, so parts[0] exists.
    QStringList parts = textOrEmpty(m_uniqueKey).split(kKeySeparator);
    // Only the first part changes: "Lib---_12" becomes "Lib", the hash and "---_12". It is built
    // anew from the library name, so a repeated call replaces the earlier hash and does not add a
    // second one.
    parts[0] = textOrEmpty(m_libraryName) + contentHashWithSalt(salt);
    m_uniqueKey = parts.join(kKeySeparator);
    // Has to follow the key change, because it does nothing while isCustomTemplate() still sees a
    // library key.
    updateCustomTemplateVersion();
}

void TemplateLayout::updateCustomTemplateVersion()
{
    // Library layouts keep the version, platform and application they were read with.
    if (!isCustomTemplate())
        return;
    m_formatVersion = QString::fromLatin1(kCurrentCustomTemplateVersion);
    // The stored format names the platform this way; readers compare it as written.
    m_platform = QStringLiteral("Mac OS X");
    m_applicationVersion = ApplicationVersion::shortVersionString();
}

void TemplateLayout::addFlipedIndex(qint64 templateId, bool flipedHorizontal, bool flipedVertical)
{
    // Exactly one axis must be set. Neither, both or an id of -1 leaves the dictionary as it was,
    // even if it is unset.
    if (templateId == -1 || flipedHorizontal == flipedVertical)
        return;
    // The sign of the id is dropped, so -12 and 12 both give "Lib---_12", the form
    // updateUniqueWithTemplateId uses for a single template.
    const QString key =
        textOrEmpty(m_libraryName) + kKeySeparator + QLatin1Char('_') + magnitudeText(templateId);
    // Created only when there is something to store, because jsonObject leaves out an unset
    // dictionary but writes an empty one.
    if (!m_flipedItemsDictionary)
        m_flipedItemsDictionary = QMap<QString, QString>();
    // There is one entry per axis, and insert replaces what an earlier call stored for it.
    m_flipedItemsDictionary->insert(
        QString::fromLatin1(flipedVertical ? FLIPED_VERTICAL_INDEX_DICTIONARY_KEY
                                           : FLIPED_HORIZONTAL_INDEX_DICTIONARY_KEY),
        key);
}

void TemplateLayout::addFlipedLeftPageIndex(qint64 leftId, qint64 flipedRightPageIndex,
                                            bool flipedHorizontal, bool flipedVertical)
{
    // Both page ids have to be present; a pair with one side missing is not recorded.
    if (leftId == -1 || flipedRightPageIndex == -1 || flipedHorizontal == flipedVertical)
        return;
    // Left page 3 and right page -4 give "Lib---_3_---_4", the two-page form of a unique key.
    const QString key = textOrEmpty(m_libraryName) + kKeySeparator + QLatin1Char('_')
                        + magnitudeText(leftId) + QLatin1Char('_') + kKeySeparator
                        + QLatin1Char('_') + magnitudeText(flipedRightPageIndex);
    if (!m_flipedItemsDictionary)
        m_flipedItemsDictionary = QMap<QString, QString>();
    // Uses the same two entries as addFlipedIndex, so for one axis the later call of either method
    // wins.
    m_flipedItemsDictionary->insert(
        QString::fromLatin1(flipedVertical ? FLIPED_VERTICAL_INDEX_DICTIONARY_KEY
                                           : FLIPED_HORIZONTAL_INDEX_DICTIONARY_KEY),
        key);
}

// Queries

QString TemplateLayout::layoutContent() const
{
    // One letter per frame remains: "s s h*" gives "ssh". The stored contents are not changed.
    QString content = textOrEmpty(m_contentExpanded);
    content.remove(QLatin1Char(' '));
    content.remove(QLatin1Char('*'));
    return content;
}

bool TemplateLayout::isSinglePageTemplate() const
{
    // The mark may stand anywhere in the key, so the answer can change when the key is rewritten.
    return m_uniqueKey.contains(QLatin1String(SINGLE_PAGE_SIDE_KEY));
}

bool TemplateLayout::isCustomTemplate() const
{
    // The separator is part of the test, so a name that merely begins alike does not match: in
    // library "Lib", "Lib---_12" is not custom but "Lib2---_12" is. An empty key counts as custom.
    return !m_uniqueKey.startsWith(textOrEmpty(m_libraryName) + kKeySeparator);
}

qint64 TemplateLayout::getLayoutBitMask() const
{
    // Built from the three flags alone, so other bits in a mask that was read are not written
    // back.
    qint64 mask = 0;
    if (m_fullSpreadLayout)
        mask |= FullSpreadLayoutBit;
    if (m_fullBleedLayout)
        mask |= FullBleedLayoutBit;
    if (m_is3to2RatioLayout)
        mask |= Is3to2RatioLayoutBit;
    return mask;
}

void TemplateLayout::setValuesFromLayoutBitMask(qint64 layoutBitMask)
{
    // All three flags are overwritten, so a mask of 0 clears them.
    m_fullSpreadLayout = layoutBitMask & FullSpreadLayoutBit;
    m_fullBleedLayout = layoutBitMask & FullBleedLayoutBit;
    m_is3to2RatioLayout = layoutBitMask & Is3to2RatioLayoutBit;
}

QString TemplateLayout::contentHashWithSalt(const QString &salt) const
{
    QString text;
    // The texts are joined in list order, so reordering the frames changes the hash. Contents,
    // stars and the background alignment have no part in it.
    for (const LayoutFramePtr &frame : m_arrayFrames)
        text += singlePrecisionRectText(frame->frame());
    text += salt;
    return Utilities::stringMD5HashWithString(text);
}

bool TemplateLayout::isAllFramesContainsTheSameOrderNumber() const
{
    if (m_arrayFrames.isEmpty())
        return true;
    // A single frame is not treated as a tie, so its stored order survives unless
    // needResetLayoutOrder finds it negative.
    if (m_arrayFrames.size() == 1)
        return false;
    const qint64 first = m_arrayFrames.first()->layoutOrder();
    for (const LayoutFramePtr &frame : m_arrayFrames) {
        if (frame->layoutOrder() != first)
            return false;
    }
    return true;
}

bool TemplateLayout::needResetLayoutOrder() const
{
    if (isAllFramesContainsTheSameOrderNumber()) {
        FV_LOG(QStringLiteral("All frames has the same order number"));
        return true;
    }
    // With differing orders, one frame at 0 or above is enough to keep them: -1 and 3 are kept, -1
    // and -2 are reset.
    for (const LayoutFramePtr &frame : m_arrayFrames) {
        if (frame->layoutOrder() >= 0)
            return false;
    }
    return true;
}

void TemplateLayout::restoreFrameProperties()
{
    // A background frame comes first in the list and has no cell in the contents, so the loop
    // below passes over it. With four frames, an alignment set and "s s h*", the offset is 1 and
    // the count 3; frame 3 gets ordinal 2 and the star, and the totals are two squares and one
    // horizontal.
    const qsizetype offset = (m_backgroundFrameAlignment != 0 && !m_arrayFrames.isEmpty()) ? 1 : 0;
    const qsizetype count = m_arrayFrames.size() - offset;
    m_numHorizontals = 0;
    m_numVerticals = 0;
    m_numSquares = 0;
    // Decided once before the loop, because the orders set inside it would change the answer. The
    // background frame takes part in this test.
    const bool resetLayoutOrder = needResetLayoutOrder();
    const QString contents = textOrEmpty(m_contentExpanded);
    // Contents that do not describe exactly these frames are not applied: the frames keep their
    // ordinals, orders and stars, and the three counts stay 0.
    if (2 * count != contents.length())
        return;
    for (qsizetype i = 0; i < count; ++i) {
        LayoutFrame &frame = *m_arrayFrames.at(i + offset);
        frame.setOrdinalNumber(qint32(i));
        if (resetLayoutOrder)
            frame.setLayoutOrder(i);
        // The second character of a cell carries the star, the first the letter: for i = 2 these
        // are positions 5 and 4.
        frame.setIsPriority(contents.at(2 * i + 1) == QLatin1Char('*'));
        const QChar letter = contents.at(2 * i);
        if (letter == QLatin1Char('h'))
            ++m_numHorizontals;
        else if (letter == QLatin1Char('v'))
            ++m_numVerticals;
        else
            ++m_numSquares;
    }
}

void TemplateLayout::readContentDivider()
{
    m_pageBaseContentDivider = kNoneIndex;
    const QString key = textOrEmpty(m_uniqueKey);
    // Without a '|', only a key of exactly two parts goes on: "Lib---_12" does, while
    // "Lib---_3_---_4" splits into three and gets no divider.
    if (!key.contains(QLatin1Char('|')) && key.split(kKeySeparator).size() != 2)
        return;
    const double middle = m_spreadSize.width() / 2.0;
    for (qsizetype i = 0; i < m_arrayFrames.size(); ++i) {
        // The divider is the list index just before the first frame that starts right of the
        // middle. For width 200 and x values 10, 50 and 120, the frame at index 2 passes 100 and
        // the divider is 1. A frame starting exactly at the middle counts as left; if none passes
        // it, the divider stays kNoneIndex.
        if (m_arrayFrames.at(i)->frame().x() > middle) {
            m_pageBaseContentDivider = i == 0 ? kNoneIndex : qint64(i - 1);
            return;
        }
    }
}

void TemplateLayout::createContentExpanded()
{
    // Starts empty and not null, so a layout without frames still ends up with contents that are
    // set.
    QString contents(QLatin1String(""));
    // Leaves out the background frame just as restoreFrameProperties does; otherwise the lengths
    // would differ by one cell and the contents would not be applied.
    const qsizetype start = m_backgroundFrameAlignment != 0 ? 1 : 0;
    for (qsizetype i = start; i < m_arrayFrames.size(); ++i) {
        // The letters come from the shapes alone, so rebuilt contents never carry a star.
        contents += expandedCell(m_arrayFrames.at(i)->frame());
    }
    m_contentExpanded = contents;
}

// Stored forms

nlohmann::json TemplateLayout::jsonObject() const
{
    // Null texts are left out while empty ones are written, which keeps the two apart in the
    // document. The template id and the library, spread and source file ids are stored only in the
    // archive.
    nlohmann::json object = nlohmann::json::object();
    object["spread_size"] = FVJSONUtilities::jsonObjectFromSize(m_spreadSize);
    object["physical_spread_size"] = FVJSONUtilities::jsonObjectFromSize(m_physicalSpreadSize);
    object["type"] = m_type;
    nlohmann::json frames = nlohmann::json::array();
    for (const LayoutFramePtr &frame : m_arrayFrames)
        frames.push_back(frame->jsonObject());
    object["frames"] = std::move(frames);
    if (!m_libraryName.isNull())
        object["library_name"] = utf8(m_libraryName);
    if (!m_uniqueKey.isNull())
        object["unique_key"] = utf8(m_uniqueKey);
    if (!m_contentExpanded.isNull())
        object["content_expanded"] = utf8(m_contentExpanded);
    // An integer, never a real: 9223372036854775807 does not survive a double.
    object["page_base_content_divider_index"] = std::int64_t(m_pageBaseContentDivider);
    object["layout_type_bit_mask"] = std::int64_t(getLayoutBitMask());
    object["background_frame_alignment"] = m_backgroundFrameAlignment;
    if (m_flipedItemsDictionary) {
        nlohmann::json fliped = nlohmann::json::object();
        for (auto it = m_flipedItemsDictionary->cbegin(); it != m_flipedItemsDictionary->cend();
             ++it)
            fliped[utf8(it.key())] = utf8(it.value());
        object["flipedItems"] = std::move(fliped);
    }
    // Written even when the ids are unset, so an unset list comes back from JSON as an empty one.
    nlohmann::json matIds = nlohmann::json::array();
    if (m_matIds) {
        for (const QString &id : *m_matIds)
            matIds.push_back(utf8(id));
    }
    object["mat_id"] = std::move(matIds);
    if (!m_createdBy.isNull())
        object["createdby"] = utf8(m_createdBy);
    // Here an empty list is left out, unlike "mat_id".
    if (!m_guides.isEmpty()) {
        nlohmann::json guides = nlohmann::json::array();
        for (const TemplateGuide &guide : m_guides)
            guides.push_back(guide.jsonObject());
        object["guides"] = std::move(guides);
    }
    if (!m_formatVersion.isNull())
        object["file_format_version"] = utf8(m_formatVersion);
    if (!m_applicationVersion.isNull())
        object["application_version"] = utf8(m_applicationVersion);
    if (!m_platform.isNull())
        object["platform"] = utf8(m_platform);
    return object;
}

void TemplateLayout::encodeWithCoder(KeyedArchiver &coder) const
{
    encodeText(coder, QStringLiteral("createdby"), m_createdBy);
    coder.encodeInt32(QStringLiteral("type"), m_type);
    // The list only borrows the frames; m_arrayFrames keeps them alive while they are encoded.
    QList<const Archivable *> frames;
    frames.reserve(m_arrayFrames.size());
    for (const LayoutFramePtr &frame : m_arrayFrames)
        frames.append(frame.get());
    coder.encodeObjectList(QStringLiteral("frames"), frames);
    encodeText(coder, QStringLiteral("library_name"), m_libraryName);
    // The archive calls this "uniquecode" and the contents "ContentExpanded", unlike the JSON
    // form. The decoding constructor looks for exactly these names.
    encodeText(coder, QStringLiteral("uniquecode"), m_uniqueKey);
    encodeText(coder, QStringLiteral("ContentExpanded"), m_contentExpanded);
    if (m_flipedItemsDictionary) {
        QVariantMap fliped;
        for (auto it = m_flipedItemsDictionary->cbegin(); it != m_flipedItemsDictionary->cend();
             ++it)
            fliped.insert(it.key(), it.value());
        coder.encodeVariant(QStringLiteral("flipedItems"), fliped);
    } else {
        // An unset dictionary is still written under its key, as an invalid variant, whereas the
        // JSON form leaves the key out.
        coder.encodeVariant(QStringLiteral("flipedItems"), QVariant());
    }
    coder.encodeInt64(QStringLiteral("page_base_content_divider_index"), m_pageBaseContentDivider);
    coder.encodeFloat(QStringLiteral("spread_size_width"), float(m_spreadSize.width()));
    coder.encodeFloat(QStringLiteral("spread_size_height"), float(m_spreadSize.height()));
    coder.encodeFloat(QStringLiteral("physical_spread_width"), float(m_physicalSpreadSize.width()));
    coder.encodeFloat(QStringLiteral("physical_spread_height"),
                      float(m_physicalSpreadSize.height()));
    coder.encodeInt64(QStringLiteral("layout_type_bit_mask"), getLayoutBitMask());
    // Repeats one bit of the mask; the decoding constructor reads it only when an archive has no
    // mask.
    coder.encodeBool(QStringLiteral("full_spread_layout"), m_fullSpreadLayout);
    coder.encodeInt32(QStringLiteral("background_frame_alignment"), m_backgroundFrameAlignment);
    coder.encodeInt64(QStringLiteral("template_id"), m_templateId);
    encodeText(coder, QStringLiteral("spread_uuid"), m_spreadUUID);
    encodeText(coder, QStringLiteral("library_uuid"), m_libraryUUID);
    coder.encodeInt64(QStringLiteral("source_file_uuid"), m_sourceFileUUID);
    // Left out when unset, which the decoding constructor keeps apart from an empty list.
    if (m_matIds)
        coder.encodeVariant(QStringLiteral("mat_id"),
                            QVariantList(m_matIds->cbegin(), m_matIds->cend()));
    if (!m_guides.isEmpty()) {
        QVariantList guides;
        for (const TemplateGuide &guide : m_guides)
            guides.append(guide.variant());
        coder.encodeVariant(QStringLiteral("guides"), guides);
    }
    // These three keys are left out when null, while the texts above go through encodeText in
    // either case.
    if (!m_formatVersion.isNull())
        coder.encodeString(QStringLiteral("file_format_version"), m_formatVersion);
    if (!m_applicationVersion.isNull())
        coder.encodeString(QStringLiteral("application_version"), m_applicationVersion);
    if (!m_platform.isNull())
        coder.encodeString(QStringLiteral("platform"), m_platform);
}

ArchiveFactory TemplateLayout::archiveFactory()
{
    return [](KeyedUnarchiver &decoder) -> ArchivablePtr {
        auto layout = std::make_shared<TemplateLayout>(decoder);
        // A decoder that failed, for example on a frame of the wrong class, yields null in place
        // of a partly filled layout.
        return decoder.isValid() ? layout : nullptr;
    };
}

ArchiveClassList TemplateLayout::archiveClassList()
{
    // Frames are archived as objects inside the layout, so a reader needs their factory along with
    // this one.
    ArchiveClassList classes;
    classes.insert(QString::fromLatin1(kArchiveClassName), archiveFactory());
    classes.insert(QString::fromLatin1(LayoutFrame::kArchiveClassName),
                   LayoutFrame::archiveFactory());
    return classes;
}

nlohmann::json TemplateLayout::templateCheckerObject() const
{
    using TemplatesJson::singlePrecisionNumber;
    nlohmann::json frames = nlohmann::json::array();
    QString letters;
    // Every frame is listed, the background one included, and the letters are worked out from the
    // shapes, not taken from m_contentExpanded. Stars are therefore not passed on, and the
    // alignment goes along as a separate value.
    for (const LayoutFramePtr &frame : m_arrayFrames) {
        const QRectF rect = frame->frame();
        frames.push_back({
            {"frame_order_num", frame->ordinalNumber()},
            {"frame_x", singlePrecisionNumber(rect.x())},
            {"frame_y", singlePrecisionNumber(rect.y())},
            {"frame_width", singlePrecisionNumber(rect.width())},
            {"frame_height", singlePrecisionNumber(rect.height())},
        });
        letters += expandedCell(rect);
    }
    nlohmann::json object = nlohmann::json::object();
    object["frames"] = std::move(frames);
    object["template_contents_string"] = utf8(Utilities::nameFromLongContentsString(letters));
    object["background_alignment"] = m_backgroundFrameAlignment;
    return object;
}

QVariantMap TemplateLayout::debugInfoDictionary() const
{
    // Building this dictionary also asks the library delegate, through getPopularity().
    QVariantList frames;
    for (const LayoutFramePtr &frame : m_arrayFrames)
        frames.append(frame->debugInfo());
    return {
        {QStringLiteral("spread size"), GeometryText::fromSize(m_spreadSize)},
        {QStringLiteral("physical spread size"), GeometryText::fromSize(m_physicalSpreadSize)},
        {QStringLiteral("Verticals"), m_numVerticals},
        {QStringLiteral("Horizontal"), m_numHorizontals},
        {QStringLiteral("Squares"), m_numSquares},
        {QStringLiteral("type"), m_type},
        {QStringLiteral("backgroundFrameAlignment"), m_backgroundFrameAlignment},
        {QStringLiteral("frames"), frames},
        {QStringLiteral("libraryName"), m_libraryName},
        {QStringLiteral("uniqueKey"), m_uniqueKey},
        {QStringLiteral("numFrames"), numFrames()},
        {QStringLiteral("popularity"), getPopularity()},
    };
}
