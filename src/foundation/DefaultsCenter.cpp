/*
 * Turns the settings table of the header into typed accessors, a lookup by key and a start-up
 * routine, all working on one UserDefaults store. The table is expanded twice here: once into
 * kSettings, which drives the calls by key, and once into the getter and setter pairs. Getters
 * read the store directly, while setters of text, lists and dictionaries pass through
 * setValueForSetting, which also handles removal. Construction runs startUp, which registers
 * defaults first and then repairs or migrates stored values, and the store's file-change handler
 * runs it again. No setting value is cached, so a read reflects what the store holds at that
 * moment.
 */
#include "DefaultsCenter.h"

#include "BuildConfiguration.h"

#include <platform/AppLocations.h>
#include <platform/FVError.h>
#include <platform/Log.h>
#include <platform/PlistSupport.h>
#include <platform/ResourceLocator.h>
#include <platform/UserDefaults.h>

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// These two keys must match the setting names in the header table, because the generated getters
// read the same entries under the names spelled there. The refresh steps need them to look at the
// raw stored value before any conversion.
const QString kEXIFFieldsKey = QStringLiteral("imageInspectorEXIFFields");
const QString kFrameRatiosKey = QStringLiteral("possibleFrameRatio");

// One row of the run-time settings table; the key points at a string literal, so it stays valid
// for the whole process.
struct SettingEntry
{
    const char *key;
    SettingKind kind;
};

// Expands every header row to its spelled key and its kind: the row for zoomLevel becomes
// {"zoomLevel", SettingKind::Float}. A setting added to the header therefore appears here without
// a second edit.
constexpr SettingEntry kSettings[] = {
#define FV_SETTING_ENTRY(kind, key, Key) {#key, SettingKind::kind},
    FV_DEFAULTS_SETTINGS(FV_SETTING_ENTRY)
#undef FV_SETTING_ENTRY
};

// Index over kSettings for lookups by name. It returns a reference to one static table, which is
// what lets kindOfSetting compare an iterator from one call with the end taken from another.
const QHash<QString, SettingKind> &settingKinds()
{
    static const QHash<QString, SettingKind> kinds = [] {
        QHash<QString, SettingKind> table;
        for (const SettingEntry &entry : kSettings)
            table.insert(QString::fromLatin1(entry.key), entry.kind);
        return table;
    }();
    return kinds;
}

// The contents of a property-list resource of the program, or std::nullopt when it is missing
// or unreadable.
std::optional<QVariant> propertyListResource(const QString &name)
{
    // An empty path and a file that does not open both end quietly in std::nullopt; only content
    // that fails to parse is logged, with the parser's reason.
    const QString path = ResourceLocator::pathForResource(name, QStringLiteral("plist"));
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QString problem;
    std::optional<QVariant> value =
        PlistSupport::variantFromData(file.readAll(), PlistSupport::kDefaultMaxDepth, &problem);
    if (!value)
        FV_LOG(QStringLiteral("Resource %1 is no property list: %2").arg(name, problem));
    return value;
}

// Gives an empty list when the resource is absent, cannot be parsed or has something other than an
// array at its root.
QVariantList arrayResource(const QString &name)
{
    const std::optional<QVariant> value = propertyListResource(name);
    if (!value || value->typeId() != QMetaType::QVariantList)
        return {};
    return value->toList();
}

// Type name for the validation messages: an invalid variant reads "nil", a text "QString" and an
// int "int".
QString className(const QVariant &value)
{
    if (!value.isValid())
        return QStringLiteral("nil");
    return QString::fromLatin1(value.metaType().name());
}

QString documentsFolder()
{
    // Under FOLVARA_HOME the whole user tree, Documents included, lies in that folder.
    if (!AppLocations::folvaraHome().isEmpty())
        return AppLocations::homeDirectory() + QStringLiteral("/Documents");
    // The platform may report no documents location, and then the home directory serves, so that
    // startUp still has a folder to propose.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? AppLocations::homeDirectory() : documents;
}

} // namespace

DefaultsCenter &DefaultsCenter::sharedInstance()
{
    static DefaultsCenter center(UserDefaults::standardUserDefaults());
    return center;
}

DefaultsCenter::DefaultsCenter(UserDefaults &store)
    : m_store(&store)
{
    // The first run happens inside the constructor, so the lists and defaults are in place before
    // a caller can read a setting.
    startUp();
    // A settings file read later (another settings folder) gets the shipped lists as well.
    m_store->setFileChangeHandler(this, [this] { startUp(); });
}

DefaultsCenter::~DefaultsCenter()
{
    // The handler captured this object, so it must leave the store before the object goes; `this`
    // is the same token it was registered under. The store has to outlive this object for the call
    // to work.
    m_store->removeFileChangeHandler(this);
}

// Accessors, one pair per setting.
#define FV_DEFINE_SETTING(kind, key, Key) FV_DEFINE_SETTING_##kind(key, Key)
// The stringized key is both the method name and the stored name, so renaming a setting in the
// header also changes where its value is looked up. For horizontalScrolling this yields
// horizontalScrolling() and setHorizontalScrolling(bool), both on "horizontalScrolling".
#define FV_DEFINE_SETTING_Flag(key, Key)                                                           \
    bool DefaultsCenter::key() const                                                               \
    {                                                                                              \
        return m_store->boolForKey(QStringLiteral(#key));                                          \
    }                                                                                              \
    void DefaultsCenter::set##Key(bool value)                                                      \
    {                                                                                              \
        m_store->setBool(QStringLiteral(#key), value);                                             \
    }
// Scalar setters write straight to the store and take no std::nullopt; removing a number or flag
// goes through setValueForSetting with an invalid variant.
#define FV_DEFINE_SETTING_Integer(key, Key)                                                        \
    qint64 DefaultsCenter::key() const                                                             \
    {                                                                                              \
        return m_store->integerForKey(QStringLiteral(#key));                                       \
    }                                                                                              \
    void DefaultsCenter::set##Key(qint64 value)                                                    \
    {                                                                                              \
        m_store->setInteger(QStringLiteral(#key), value);                                          \
    }
// Kept apart from Double so that the value stays 32-bit through the accessor pair as well as in
// the calls by key.
#define FV_DEFINE_SETTING_Float(key, Key)                                                          \
    float DefaultsCenter::key() const                                                              \
    {                                                                                              \
        return m_store->floatForKey(QStringLiteral(#key));                                         \
    }                                                                                              \
    void DefaultsCenter::set##Key(float value)                                                     \
    {                                                                                              \
        m_store->setFloat(QStringLiteral(#key), value);                                            \
    }
#define FV_DEFINE_SETTING_Double(key, Key)                                                         \
    double DefaultsCenter::key() const                                                             \
    {                                                                                              \
        return m_store->doubleForKey(QStringLiteral(#key));                                        \
    }                                                                                              \
    void DefaultsCenter::set##Key(double value)                                                    \
    {                                                                                              \
        m_store->setDouble(QStringLiteral(#key), value);                                           \
    }
// Shared setter for the kinds that can be absent. std::nullopt becomes an invalid QVariant, which
// setValueForSetting takes as a removal, so clearing works the same through a typed setter and
// through a key.
#define FV_DEFINE_OBJECT_SETTER(type, key, Key)                                                    \
    void DefaultsCenter::set##Key(const std::optional<type> &value)                                \
    {                                                                                              \
        setValueForSetting(QStringLiteral(#key), value ? QVariant(*value) : QVariant());           \
    }
// Only the getter differs between the object kinds; a null text from it means that no value is
// there, whereas an empty one can be a stored value.
#define FV_DEFINE_SETTING_Text(key, Key)                                                           \
    QString DefaultsCenter::key() const                                                            \
    {                                                                                              \
        return m_store->stringForKey(QStringLiteral(#key));                                        \
    }                                                                                              \
    FV_DEFINE_OBJECT_SETTER(QString, key, Key)
// The setter hands over a QStringList, which setValueForSetting turns into a QVariantList before
// storing, so text arrays and plain arrays share one stored form.
#define FV_DEFINE_SETTING_TextArray(key, Key)                                                      \
    QStringList DefaultsCenter::key() const                                                        \
    {                                                                                              \
        return m_store->stringArrayForKey(QStringLiteral(#key));                                   \
    }                                                                                              \
    FV_DEFINE_OBJECT_SETTER(QStringList, key, Key)
// A missing array and a stored empty one look alike through this getter; startUp looks at the raw
// value where it has to tell them apart.
#define FV_DEFINE_SETTING_Array(key, Key)                                                          \
    QVariantList DefaultsCenter::key() const                                                       \
    {                                                                                              \
        return m_store->arrayForKey(QStringLiteral(#key));                                         \
    }                                                                                              \
    FV_DEFINE_OBJECT_SETTER(QVariantList, key, Key)
// The dictionary is stored as given, without a conversion of its entries.
#define FV_DEFINE_SETTING_Dictionary(key, Key)                                                     \
    QVariantMap DefaultsCenter::key() const                                                        \
    {                                                                                              \
        return m_store->dictionaryForKey(QStringLiteral(#key));                                    \
    }                                                                                              \
    FV_DEFINE_OBJECT_SETTER(QVariantMap, key, Key)

// Generates the definitions for every row of the table. The token paste selects the macro by kind,
// so a new kind needs its own FV_DEFINE_SETTING_ macro here as well as a declaring one in the
// header.
FV_DEFAULTS_SETTINGS(FV_DEFINE_SETTING)

#undef FV_DEFINE_SETTING_Dictionary
#undef FV_DEFINE_SETTING_Array
#undef FV_DEFINE_SETTING_TextArray
#undef FV_DEFINE_SETTING_Text
#undef FV_DEFINE_OBJECT_SETTER
#undef FV_DEFINE_SETTING_Double
#undef FV_DEFINE_SETTING_Float
#undef FV_DEFINE_SETTING_Integer
#undef FV_DEFINE_SETTING_Flag
#undef FV_DEFINE_SETTING

QStringList DefaultsCenter::settingKeys()
{
    // Built from the array and not from the hash, because a QHash has no stable order and callers
    // get the keys in declaration order.
    QStringList keys;
    for (const SettingEntry &entry : kSettings)
        keys.append(QString::fromLatin1(entry.key));
    return keys;
}

std::optional<SettingKind> DefaultsCenter::kindOfSetting(const QString &key)
{
    // The match is exact and case-sensitive: "JPEGOutputQuality" is a setting, "jPEGOutputQuality"
    // is not. accessorForName relies on this.
    const auto it = settingKinds().constFind(key);
    if (it == settingKinds().cend())
        return std::nullopt;
    return *it;
}

QVariant DefaultsCenter::valueForSetting(const QString &key) const
{
    // The kind comes from the table and not from what is stored, so an unknown key never reaches
    // the store.
    const std::optional<SettingKind> kind = kindOfSetting(key);
    if (!kind)
        return QVariant();
    switch (*kind) {
    // Scalars have no absent state here: a missing flag comes back as a valid false and a missing
    // number as a valid zero.
    case SettingKind::Flag:
        return m_store->boolForKey(key);
    case SettingKind::Integer:
        return m_store->integerForKey(key);
    case SettingKind::Float:
        return m_store->floatForKey(key);
    case SettingKind::Double:
        return m_store->doubleForKey(key);
    case SettingKind::Text: {
        // Tests for null and not for empty, so a stored empty text is returned as a value and only
        // a missing one as an invalid variant.
        const QString text = m_store->stringForKey(key);
        return text.isNull() ? QVariant() : QVariant(text);
    }
    case SettingKind::TextArray:
    case SettingKind::Array:
    case SettingKind::Dictionary: {
        // The raw value is checked first because the typed list and dictionary getters answer with
        // an empty container for a missing key, which would hide the absence.
        const QVariant value = m_store->value(key);
        if (!value.isValid())
            return QVariant();
        if (*kind == SettingKind::TextArray)
            return m_store->stringArrayForKey(key);
        if (*kind == SettingKind::Array)
            return m_store->arrayForKey(key);
        return m_store->dictionaryForKey(key);
    }
    }
    return QVariant();
}

bool DefaultsCenter::setValueForSetting(const QString &key, const QVariant &value)
{
    // Unknown keys are refused before anything is written, which keeps entries outside the table
    // from being created or removed through this method.
    const std::optional<SettingKind> kind = kindOfSetting(key);
    if (!kind)
        return false;
    // Removal is settled before any conversion, so an invalid value clears a setting of any kind.
    // The null test applies to Text alone; an empty but non-null text is stored. After a removal,
    // reads fall back to the registered default if there is one.
    if (!value.isValid() || (*kind == SettingKind::Text && value.toString().isNull())) {
        m_store->removeValue(key);
        return true;
    }
    switch (*kind) {
    case SettingKind::Flag:
        // toBool() also reads text: "0", "false" and an empty text give false, other text gives
        // true.
        m_store->setBool(key, value.toBool());
        return true;
    case SettingKind::Integer:
    case SettingKind::Float:
    case SettingKind::Double: {
        // One conversion test serves the three number kinds: the text "abc" is refused and the
        // stored number stays, while "0.8" for JPEGOutputQuality is stored as the float 0.8.
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok)
            return false;
        if (*kind == SettingKind::Integer)
            m_store->setInteger(key, value.toLongLong());
        else if (*kind == SettingKind::Float)
            m_store->setFloat(key, float(number));
        else
            m_store->setDouble(key, number);
        return true;
    }
    case SettingKind::Text:
        if (!value.canConvert<QString>())
            return false;
        m_store->setValue(key, value.toString());
        return true;
    case SettingKind::TextArray:
        if (value.typeId() != QMetaType::QStringList && value.typeId() != QMetaType::QVariantList)
            return false;
        // toList() changes a QStringList into a list of variants, so the stored form does not
        // depend on which of the two accepted types the caller used.
        m_store->setValue(key, QVariant(value.toList()));
        return true;
    case SettingKind::Array:
        if (value.typeId() != QMetaType::QVariantList && value.typeId() != QMetaType::QStringList)
            return false;
        m_store->setValue(key, QVariant(value.toList()));
        return true;
    case SettingKind::Dictionary:
        // Nothing is converted to a dictionary; a value of another type is refused and the old one
        // stays.
        if (value.typeId() != QMetaType::QVariantMap)
            return false;
        m_store->setValue(key, value);
        return true;
    }
    return false;
}

std::optional<DefaultsCenter::Accessor> DefaultsCenter::accessorForName(const QString &name)
{
    // A capital must follow "set", so a name such as "settings" is not taken for a setter. The
    // pattern is compiled once and reused.
    static const QRegularExpression setterPattern(QStringLiteral("^set[A-Z]+"));
    QString key = name;
    const bool isSetter = setterPattern.match(name).hasMatch();
    if (isSetter) {
        // Traced for "setZoomLevel:": dropping three characters leaves "ZoomLevel:", the colon
        // goes, and lowering the first letter gives "zoomLevel", which is in the table. For
        // "setJPEGOutputQuality:" the lowered "jPEGOutputQuality" is unknown, so the capitalised
        // form is kept.
        key = name.mid(3);
        if (key.endsWith(QLatin1Char(':')))
            key.chop(1);
        const QString lowered = key.left(1).toLower() + key.mid(1);
        // A key that starts with an acronym ("JPEGOutputQuality") keeps its capital.
        key = kindOfSetting(lowered) ? lowered : key;
    }
    // Checked for getters and setters alike, so a well-formed setter name of an unknown setting
    // still gives std::nullopt.
    const std::optional<SettingKind> kind = kindOfSetting(key);
    if (!kind)
        return std::nullopt;
    return Accessor{.key = key, .isSetter = isSetter, .kind = *kind};
}

bool DefaultsCenter::shouldDisplayEXIFDataField(const QString &fieldName) const
{
    const QVariantList fields = imageInspectorEXIFFields();
    // The loop runs to the end without stopping at the first hit, since it has to count
    // duplicates: two entries of one name give 2 and the answer false, even if both are checked.
    int matches = 0;
    bool checked = false;
    for (const QVariant &field : fields) {
        const QVariantMap entry = field.toMap();
        if (entry.value(QStringLiteral("fieldName")).toString() != fieldName)
            continue;
        ++matches;
        checked = entry.value(QStringLiteral("checked")).toBool();
    }
    // Several entries of one name: none of them is trusted.
    return matches == 1 && checked;
}

void DefaultsCenter::storeHintWithHash(const QString &hash)
{
    if (hash.isEmpty())
        return;
    // The list is read, extended and written back whole. A hash already present causes no write,
    // so the list holds it once however often the hint is stored.
    QStringList hints = storedHints();
    if (hints.contains(hash))
        return;
    hints.append(hash);
    setStoredHints(hints);
}

bool DefaultsCenter::wasUsedHintWithHash(const QString &hash) const
{
    return storedHints().contains(hash);
}

// Works like storeHintWithHash on the list of viewed messages: new identifiers go to the end and
// known ones leave the store untouched.
void DefaultsCenter::storeFVMessageId(const QString &messageId)
{
    QStringList identifiers = alreadyViewedMessagesIdList();
    if (identifiers.contains(messageId))
        return;
    identifiers.append(messageId);
    setAlreadyViewedMessagesIdList(identifiers);
}

bool DefaultsCenter::isUserAlreadySawThisMessage(const QString &messageId) const
{
    return alreadyViewedMessagesIdList().contains(messageId);
}

// Stops at the first problem, so the error describes one key at a time. It checks presence and
// type only: an empty album name passes. migrateNewProjectStoredValues uses it to decide whether
// an old value may be carried over.
bool DefaultsCenter::validateLastUsedProjectDictionary(const QVariant &storedDictionary,
                                                       FVError *error)
{
    const auto fail = [error](const QString &message) {
        return failWith(error, buildConfigBundleIdentifier(), kInvalidStoredDictionaryErrorCode,
                        message);
    };
    if (storedDictionary.typeId() != QMetaType::QVariantMap) {
        return fail(
            QStringLiteral("aStoredDictionary should be NSDictionary class. But recived %1 class")
                .arg(className(storedDictionary)));
    }
    const QVariantMap dictionary = storedDictionary.toMap();
    const auto notText = [](const QVariant &value) { return value.typeId() != QMetaType::QString; };
    // Checked in this order, which decides the key that is reported when several are missing.
    const QStringList required = {QStringLiteral("selectedCompany"),
                                  QStringLiteral("albumOrientation"),
                                  QStringLiteral("specificationSize"), QStringLiteral("albumName")};
    for (const QString &key : required) {
        const QVariant value = dictionary.value(key);
        // Absence is tested before type so that a missing key gets its own message.
        if (!value.isValid()) {
            return fail(QStringLiteral(
                            "aStoredDictionary should contain value for %1 key. But recived nil.")
                            .arg(key));
        }
        if (notText(value)) {
            return fail(
                QStringLiteral(
                    "In aStoredDictionary value for %1 key must be NSString. But recived %2.")
                    .arg(key, className(value)));
        }
    }
    // The subtype is optional, but once the key exists its value must be text; a key holding an
    // invalid variant fails and is reported as "nil".
    const QString subtypeKey = QStringLiteral("albumSubtype");
    if (dictionary.contains(subtypeKey) && notText(dictionary.value(subtypeKey))) {
        return fail(QStringLiteral(
                        "In aStoredDictionary value for %1 key must be NSString. But recived %2.")
                        .arg(subtypeKey, className(dictionary.value(subtypeKey))));
    }
    return true;
}

// Runs at construction and again after the store reads another file, so each step has to be
// repeatable: values already in order are kept, and the migration finds nothing once the old key
// is gone. Defaults are registered first because the later steps read through the store, which
// falls back to them.
void DefaultsCenter::startUp()
{
    // 1. Registered defaults; crash data is never sent unless the user allows it.
    std::optional<QVariant> defaults = propertyListResource(QStringLiteral("UserDefaults"));
    if (defaults && defaults->typeId() == QMetaType::QVariantMap) {
        // The insert comes after the copy, so false replaces whatever the resource says for this
        // key. It is only a registered default; a choice stored by the user still wins.
        QVariantMap registered = defaults->toMap();
        registered.insert(QStringLiteral("shouldSendCRSentryData"), false);
        m_store->registerDefaults(registered);
    }
    // 2. A folder for new projects.
    if (defaultProjectDirectory().isEmpty())
        setDefaultProjectDirectory(documentsFolder());
    // 3, 4. Lists that follow their resources.
    refreshEXIFFieldList();
    refreshFrameRatioList();
    // 5. Lists that are never missing.
    if (!m_store->value(QStringLiteral("storedHints")).isValid())
        setStoredHints(QStringList());
    // Tests the raw value, as the getter returns an empty list for a missing key too. A list that
    // already has entries is left alone.
    if (!m_store->value(QStringLiteral("alreadyViewedMessagesIdList")).isValid())
        setAlreadyViewedMessagesIdList(QStringList());
    // 6. The old key of the new-project choice.
    migrateNewProjectStoredValues();
    // 7.
    m_store->synchronize();
}

// Brings the stored EXIF list in line with the resource while keeping the user's "checked" choices
// as long as the fields themselves are the same.
void DefaultsCenter::refreshEXIFFieldList()
{
    // Set on every run, even when the stored list stays, because resourceEXIFFields() hands out
    // this copy.
    m_resourceEXIFFields = arrayResource(QStringLiteral("EXIFFieldsDefaults"));
    const QVariant stored = m_store->value(kEXIFFieldsKey);
    // Once set, this flag skips the remaining comparisons. The size test must come before the
    // loop, which indexes the resource list with positions of the stored one.
    bool changed = !stored.isValid() || stored.typeId() != QMetaType::QVariantList;
    const QVariantList storedList = stored.toList();
    if (!changed && storedList.size() != m_resourceEXIFFields.size())
        changed = true;
    for (qsizetype i = 0; !changed && i < storedList.size(); ++i) {
        const QVariantMap storedEntry = storedList.at(i).toMap();
        const QVariantMap resourceEntry = m_resourceEXIFFields.at(i).toMap();
        // Only the two names are compared, position by position, so a reordered list counts as
        // changed. "checked" is left out on purpose of the comparison: a field the user ticked
        // must not cause a rewrite.
        for (const char *key : {"fieldName", "displayName"}) {
            if (storedEntry.value(QLatin1String(key)) != resourceEntry.value(QLatin1String(key)))
                changed = true;
        }
    }
    // The whole list is replaced, so after a change in the resource the "checked" flags return to
    // the resource's values.
    if (changed)
        m_store->setValue(kEXIFFieldsKey, m_resourceEXIFFields);
}

// Entries are compared in full here, unlike the EXIF list, so any difference from the resource
// puts the resource's list back. An equal list is not written again.
void DefaultsCenter::refreshFrameRatioList()
{
    const QVariantList resource = arrayResource(QStringLiteral("FrameRatioList"));
    const QVariant stored = m_store->value(kFrameRatiosKey);
    if (!stored.isValid() || stored.typeId() != QMetaType::QVariantList
        || stored.toList() != resource)
        m_store->setValue(kFrameRatiosKey, resource);
}

// Moves the old value to createProjectStoredValues, replacing what is stored there. Without the
// old key it does nothing, so it takes effect once.
void DefaultsCenter::migrateNewProjectStoredValues()
{
    const QString oldKey = QString::fromLatin1(kOldNewProjectStoredValuesKey);
    const QVariant old = m_store->value(oldKey);
    if (!old.isValid())
        return;
    FVError error;
    // A value that fails validation stays under its old key and the new key is not touched, so the
    // check and its log entry come again at the next start.
    if (!validateLastUsedProjectDictionary(old, &error)) {
        FV_LOG(QStringLiteral("Folvara could not validate old stored dictionary with last used "
                              "album company. Error: %1")
                   .arg(error.message));
        return;
    }
    // The new key is written before the old one is removed, so the store holds the choice under at
    // least one of them throughout.
    m_store->setValue(QStringLiteral("createProjectStoredValues"), old);
    m_store->removeValue(oldKey);
}
