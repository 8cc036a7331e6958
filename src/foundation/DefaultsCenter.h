#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class UserDefaults;
struct FVError;

/// Kind of a setting; it decides how its accessors convert the stored value.
enum class SettingKind {
    Flag,    // bool, stored as a number
    Integer, // signed 64-bit
    Float,   // 32-bit
    Double,  // 64-bit
    Text,
    TextArray, // array of text
    Array,
    Dictionary,
};

// Every setting: kind, key (spelled exactly as stored) and the key with a capital first letter
// for its setter. Declaration order is the order of the settings table.
#define FV_DEFAULTS_SETTINGS(X)                                                                    \
    X(TextArray, storedHints, StoredHints)                                                         \
    X(Text, installedBuildID, InstalledBuildID)                                                    \
    X(Array, deliveredCrashReports, DeliveredCrashReports)                                         \
    X(Array, crashReportsHistory, CrashReportsHistory)                                             \
    X(Text, lastDateWhenSubmitFeedbackAlerWasShown, LastDateWhenSubmitFeedbackAlerWasShown)        \
    X(Flag, horizontalScrolling, HorizontalScrolling)                                              \
    X(Float, zoomLevel, ZoomLevel)                                                                 \
    X(Text, defaultProjectDirectory, DefaultProjectDirectory)                                      \
    X(Flag, shouldSendCRSentryData, ShouldSendCRSentryData)                                        \
    X(Flag, automaticallyCreateCategories, AutomaticallyCreateCategories)                          \
    X(Flag, allowImagesUsedMoreThanOnce, AllowImagesUsedMoreThanOnce)                              \
    X(Integer, mouseScrolling, MouseScrolling)                                                     \
    X(Integer, optionKeyAction, OptionKeyAction)                                                   \
    X(Integer, timelineSpreadNumbers, TimelineSpreadNumbers)                                       \
    X(Integer, spreadBarDisplay, SpreadBarDisplay)                                                 \
    X(Integer, newSpreadCreatedSync, NewSpreadCreatedSync)                                         \
    X(Integer, ruleOfThirdsGridVisibility, RuleOfThirdsGridVisibility)                             \
    X(Double, imageScaleFactorThreshold, ImageScaleFactorThreshold)                                \
    X(Array, imageInspectorEXIFFields, ImageInspectorEXIFFields)                                   \
    X(Flag, performanceAnimationsEnabled, PerformanceAnimationsEnabled)                            \
    X(Flag, performanceLoadHighResInSpreadView, PerformanceLoadHighResInSpreadView)                \
    X(Flag, enabledLagacyProofingOutput, EnabledLagacyProofingOutput)                              \
    X(Flag, warningImageUsedMoreThanOnce, WarningImageUsedMoreThanOnce)                            \
    X(Flag, warningTemplateUsedMoreThanOnce, WarningTemplateUsedMoreThanOnce)                      \
    X(Flag, warningLowResImageOutput, WarningLowResImageOutput)                                    \
    X(Dictionary, mainWindowProperty, MainWindowProperty)                                          \
    X(Integer, collapsibleViewsState, CollapsibleViewsState)                                       \
    X(Flag, firstImagesDrop, FirstImagesDrop)                                                      \
    X(Double, unsuccessfulSendingMetrics, UnsuccessfulSendingMetrics)                              \
    X(Dictionary, createProjectStoredValues, CreateProjectStoredValues)                            \
    X(Float, JPEGOutputQuality, JPEGOutputQuality)                                                 \
    X(Integer, outputSharpeningPreset, OutputSharpeningPreset)                                     \
    X(Text, lastUsedDefaultBackgroundColor, LastUsedDefaultBackgroundColor)                        \
    X(Text, lastUsedDefaultBorderColor, LastUsedDefaultBorderColor)                                \
    X(Float, lastUsedUnitValue, LastUsedUnitValue)                                                 \
    X(Integer, lastUsedUnitType, LastUsedUnitType)                                                 \
    X(Float, lastUsedGapDistanceValue, LastUsedGapDistanceValue)                                   \
    X(Integer, lastUsedGapUnitType, LastUsedGapUnitType)                                           \
    X(Text, lastUsedWatermark, LastUsedWatermark)                                                  \
    X(Text, adobePhotoshopAppPath, AdobePhotoshopAppPath)                                          \
    X(Flag, userManuallySetPhotoshopLocation, UserManuallySetPhotoshopLocation)                    \
    X(Flag, showApplicationHints, ShowApplicationHints)                                            \
    X(Double, lastCheckedCacheUsage, LastCheckedCacheUsage)                                        \
    X(Flag, shouldCheckedCacheUsage, ShouldCheckedCacheUsage)                                      \
    X(Flag, shouldAutoUseNonExactMatchTemplate, ShouldAutoUseNonExactMatchTemplate)                \
    X(Flag, showImageNamesInImageBrowser, ShowImageNamesInImageBrowser)                            \
    X(Flag, showProofingImageNumbers, ShowProofingImageNumbers)                                    \
    X(Flag, shouldOpenFolderAfterExport, ShouldOpenFolderAfterExport)                              \
    X(Double, lastTemplatesPopularityUpdate, LastTemplatesPopularityUpdate)                        \
    X(Flag, displayColorProfileWarning, DisplayColorProfileWarning)                                \
    X(Flag, displaySubmitFeadbackAlert, DisplaySubmitFeadbackAlert)                                \
    X(Flag, displaySpreadsAndCommentsWillBeOverwrittenWarning,                                     \
      DisplaySpreadsAndCommentsWillBeOverwrittenWarning)                                           \
    X(Dictionary, webApiGlobalUrls, WebApiGlobalUrls)                                              \
    X(Dictionary, webApiGlobalProjectIds, WebApiGlobalProjectIds)                                  \
    X(Integer, designerViewMode, DesignerViewMode)                                                 \
    X(Flag, designerViewShowSafeZone, DesignerViewShowSafeZone)                                    \
    X(Flag, designerViewShowSmartGuides, DesignerViewShowSmartGuides)                              \
    X(Text, designerClearModeKey, DesignerClearModeKey)                                            \
    X(Integer, cloudProofingRevertCount, CloudProofingRevertCount)                                 \
    X(Flag, isAcceptedLicenseAgreement, IsAcceptedLicenseAgreement)                                \
    X(Text, designerInstrumentsPanelFrame, DesignerInstrumentsPanelFrame)                          \
    X(Array, possibleFrameRatio, PossibleFrameRatio)                                               \
    X(Text, defaultFontFamilyName, DefaultFontFamilyName)                                          \
    X(Double, defaultFontSize, DefaultFontSize)                                                    \
    X(Text, defaultTextColor, DefaultTextColor)                                                    \
    X(Double, defaultTextTracking, DefaultTextTracking)                                            \
    X(Double, defaultTextBold, DefaultTextBold)                                                    \
    X(Double, defaultTextItalic, DefaultTextItalic)                                                \
    X(Double, defaultTextUnderlined, DefaultTextUnderlined)                                        \
    X(TextArray, alreadyViewedMessagesIdList, AlreadyViewedMessagesIdList)

namespace DefaultsCenterTypes {
using Flag = bool;
using Integer = qint64;
using Float = float;
using Double = double;
using Text = QString;
using TextArray = QStringList;
using Array = QVariantList;
using Dictionary = QVariantMap;
} // namespace DefaultsCenterTypes

/// The program's one settings object: a typed accessor pair per setting over the per-user
/// preference store. Getters convert the stored (else registered) value to the setting's kind;
/// a missing value reads as false, 0, 0.0, a null text or an empty list. Setters store under
/// the same key; setting std::nullopt (or a null text) removes the key.
///
/// No setting holds a secret: passwords and tokens never go into this store.
class DefaultsCenter
{
public:
    /// The program's instance over the standard preference store, created (with the start-up
    /// steps) on first use, once for the process. Thread-safe.
    static DefaultsCenter &sharedInstance();

    /// An instance over `store` (not owned); runs the start-up steps now, and again whenever
    /// the store reads another file.
    explicit DefaultsCenter(UserDefaults &store);
    ~DefaultsCenter();
    DefaultsCenter(const DefaultsCenter &) = delete;
    DefaultsCenter &operator=(const DefaultsCenter &) = delete;

    UserDefaults &userDefaults() const { return *m_store; }

#define FV_DECLARE_FLAG(key, Key)                                                                  \
    bool key() const;                                                                              \
    void set##Key(bool value);
#define FV_DECLARE_NUMBER(type, key, Key)                                                          \
    type key() const;                                                                              \
    void set##Key(type value);
#define FV_DECLARE_OBJECT(type, key, Key)                                                          \
    type key() const;                                                                              \
    void set##Key(const std::optional<type> &value);
#define FV_DECLARE_SETTING(kind, key, Key) FV_DECLARE_SETTING_##kind(key, Key)
#define FV_DECLARE_SETTING_Flag(key, Key) FV_DECLARE_FLAG(key, Key)
#define FV_DECLARE_SETTING_Integer(key, Key) FV_DECLARE_NUMBER(qint64, key, Key)
#define FV_DECLARE_SETTING_Float(key, Key) FV_DECLARE_NUMBER(float, key, Key)
#define FV_DECLARE_SETTING_Double(key, Key) FV_DECLARE_NUMBER(double, key, Key)
#define FV_DECLARE_SETTING_Text(key, Key) FV_DECLARE_OBJECT(QString, key, Key)
#define FV_DECLARE_SETTING_TextArray(key, Key) FV_DECLARE_OBJECT(QStringList, key, Key)
#define FV_DECLARE_SETTING_Array(key, Key) FV_DECLARE_OBJECT(QVariantList, key, Key)
#define FV_DECLARE_SETTING_Dictionary(key, Key) FV_DECLARE_OBJECT(QVariantMap, key, Key)
    FV_DEFAULTS_SETTINGS(FV_DECLARE_SETTING)
#undef FV_DECLARE_SETTING_Dictionary
#undef FV_DECLARE_SETTING_Array
#undef FV_DECLARE_SETTING_TextArray
#undef FV_DECLARE_SETTING_Text
#undef FV_DECLARE_SETTING_Double
#undef FV_DECLARE_SETTING_Float
#undef FV_DECLARE_SETTING_Integer
#undef FV_DECLARE_SETTING_Flag
#undef FV_DECLARE_SETTING
#undef FV_DECLARE_OBJECT
#undef FV_DECLARE_NUMBER
#undef FV_DECLARE_FLAG

    /// The EXIF field list as last built from its resource at start-up.
    QVariantList resourceEXIFFields() const
    {
        return m_resourceEXIFFields;
    }
    /// The "checked" flag of the one entry named `fieldName`; false for none or several.
    bool shouldDisplayEXIFDataField(const QString &fieldName) const;

    void storeHintWithHash(const QString &hash);
    bool wasUsedHintWithHash(const QString &hash) const;
    void storeFVMessageId(const QString &messageId);
    bool isUserAlreadySawThisMessage(const QString &messageId) const;

    /// Checks a stored new-project choice; false with code 9000 in the bundle identifier's
    /// domain and the reason as its message.
    static bool validateLastUsedProjectDictionary(const QVariant &storedDictionary, FVError *error);

    // Settings by key (bindings, preferences).
    static QStringList settingKeys();
    static std::optional<SettingKind> kindOfSetting(const QString &key);
    /// The value converted to the setting's kind; invalid for a name that is no setting.
    QVariant valueForSetting(const QString &key) const;
    /// Stores `value` converted to the setting's kind (invalid removes); false for a name that
    /// is no setting or a value that does not convert.
    bool setValueForSetting(const QString &key, const QVariant &value);

    /// An accessor name as the platform spells it ("zoomLevel", "setZoomLevel:"): its setting
    /// key and whether it is a setter. std::nullopt when the name accesses no setting.
    struct Accessor
    {
        QString key;
        bool isSetter = false;
        SettingKind kind = SettingKind::Flag;
        friend bool operator==(const Accessor &, const Accessor &) = default;
    };
    static std::optional<Accessor> accessorForName(const QString &name);

    /// Old key of the new-project choice, migrated at start-up.
    static constexpr const char *kOldNewProjectStoredValuesKey = "newProjectStoredValues";
    static constexpr qint64 kInvalidStoredDictionaryErrorCode = 9000;

private:
    void startUp();
    void refreshEXIFFieldList();
    void refreshFrameRatioList();
    void migrateNewProjectStoredValues();

    UserDefaults *m_store; // not owned
    QVariantList m_resourceEXIFFields;
};
