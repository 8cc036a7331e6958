#include "MetricsCollector.h"

#include "MetricsCollector_p.h"

#include <album/AlbumManager.h>
#include <album/AlbumProductDefinition.h>
#include <document/FVProjectDocument.h>
#include <document/UAFSerializerContext.h>
#include <document/UAFSerializerFactory.h>
#include <document/UAFSerializerFactoryCreator.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/FVJSON.h>
#include <foundation/Utilities.h>
#include <platform/KeyedArchive.h>
#include <platform/UserDefaults.h>

#include <cmath>

namespace {

bool snapshotFlag(const QVariant &value)
{
    if (!value.isValid())
        return false;
    if (value.typeId() == QMetaType::QString)
        return value.toString().toLongLong() != 0 || value.toString() == QLatin1String("true");
    return value.toDouble() != 0.0;
}

QVariant snapshotText(const QVariantMap &options, const char *key, const QString &fallback)
{
    const QVariant value = options.value(QLatin1String(key));
    return value.isValid() ? QVariant(value.toString()) : QVariant(fallback);
}

} // namespace

const QStringList &MetricsCollector::acsfApplicationDefaultsAllowedKeys()
{
    static const QStringList keys = [] {
        // The software updater's own settings first, then the program's, in character order.
        QStringList list{
            QStringLiteral("updaterAutomaticallyDownloadsUpdates"),
            QStringLiteral("updaterEnableAutomaticChecks"),
            QStringLiteral("updaterFeedURL"),
            QStringLiteral("updaterHasLaunchedBefore"),
            QStringLiteral("updaterScheduledCheckInterval"),
            QStringLiteral("updaterSendsSystemProfile"),
        };
        const char *program[] = {
            "adobePhotoshopAppPath", "allowImagesUsedMoreThanOnce", "automaticallyCreateCategories",
            "cloudProofingRevertCount", "collapsibleViewsState", "crashReportsHistory",
            "createProjectStoredValues", "defaultFontFamilyName", "defaultFontSize",
            "defaultProjectDirectory", "defaultTextBold", "defaultTextColor", "defaultTextItalic",
            "defaultTextTracking", "defaultTextUnderlined", "deliveredCrashReports",
            "designerInstrumentsPanelFrame", "designerViewMode", "designerViewShowSafeZone",
            "designerViewShowSmartGuides", "displayColorProfileWarning",
            "displaySpreadsAndCommentsWillBeOverwrittenWarning", "displaySubmitFeadbackAlert",
            "enabledLagacyProofingOutput", "firstImagesDrop", "horizontalScrolling",
            "imageInspectorEXIFFields", "imageScaleFactorThreshold", "installedBuildID",
            "isAcceptedLicenseAgreement", "lastCheckedCacheUsage",
            "lastDateWhenSubmitFeedbackAlerWasShown", "lastUsedDefaultBackgroundColor",
            "lastUsedDefaultBorderColor", "lastUsedGapDistanceValue",
            "lastUsedGapDistanceValueGreater", "lastUsedGapDistanceValueLess",
            "lastUsedGapUnitType", "lastUsedGapUnitTypeGreater", "lastUsedGapUnitTypeLess",
            "lastUsedUnitType", "lastUsedUnitValue", "lastUsedWatermark", "mainWindowProperty",
            "optionKeyAction", "outputSharpeningPreset", "performanceAnimationsEnabled",
            "performanceLoadHighResInSpreadView", "possibleFrameRatio",
            "ruleOfThirdsGridVisibility", "shouldAutoUseNonExactMatchTemplate",
            "shouldCheckedCacheUsage", "shouldOpenFolderAfterExport", "shouldSendUsageMetrics",
            "showApplicationHints", "showImageNamesInImageBrowser", "showProofingImageNumbers",
            "storedHints", "unsuccessfulSendingMetrics", "userManuallySetPhotoshopLocation",
            "userMenuExtraStyle", "warningImageUsedMoreThanOnce", "warningLowResImageOutput",
            "warningTemplateUsedMoreThanOnce", "webApiGlobalProjectIds", "webApiGlobalUrls",
            "zoomLevel",
        };
        for (const char *key : program)
            list.append(QLatin1String(key));
        return list;
    }();
    return keys;
}

QVariantMap MetricsCollector::albumSpecificationMetrics(FVProjectDocument *document) const
{
    QVariantMap node;
    const AlbumManager *album = document ? document->albumManager() : nullptr;
    if (!album)
        return node;
    UAFSerializerContext context;
    context.setFactory(UAFSerializerFactoryCreator::factoryByUAFVersion(QStringLiteral("1.0.2")));
    context.setProjectDocument(document);
    const UAFSerializerFactory::Writer writer =
        context.factory()->albumSpecificationSerializer(context, album);
    if (writer) {
        if (const std::optional<nlohmann::json> json = writer->serializedObject())
            node = FVJSON::variantFromJSON(*json).toMap();
    }
    const QSizeF size = AlbumSpecification(album->specificationsOptions()).albumSizeOriginalUnit();
    node.insert(QStringLiteral("size"),
                QStringLiteral("%1x%2").arg(size.width(), 0, 'f', 3).arg(size.height(), 0, 'f', 3));
    return node;
}

QVariantMap MetricsCollector::exportOptions(FVProjectDocument *document) const
{
    const DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
    QVariantMap result{
        {QStringLiteral("jpeg_output_quality"), qint64(std::trunc(defaults.JPEGOutputQuality()))},
        {QStringLiteral("sharpening"), defaults.outputSharpeningPreset()},
    };
    // The stored options: the export window, where the live ones would come from, is not part
    // of this program yet.
    const std::optional<QVariantMap> options = document ? document->exportOptions() : std::nullopt;
    if (!options) {
        result.insert(QStringLiteral("print_export_checked"), false);
        result.insert(QStringLiteral("proofing_export_checked"), false);
        result.insert(QStringLiteral("cp_export_checked"), false);
        return result;
    }
    const AlbumManager *album = document->albumManager();
    result.insert(QStringLiteral("print_export_checked"),
                  snapshotFlag(options->value(QStringLiteral("stored_export_print_version_state"))));
    result.insert(QStringLiteral("print_export_values"),
                  printExportOptions(*options, album ? album->arrayPrintSpreads().size() : 0,
                                     document));
    const QVariantMap proofing =
        options->value(QStringLiteral("stored_export_proofing_values")).toMap();
    result.insert(QStringLiteral("proofing_export_checked"),
                  snapshotFlag(proofing.value(QStringLiteral("stored_export_proofing_state"))));
    if (const std::optional<QVariantMap> values = legacyProofingExportOptions(*options))
        result.insert(QStringLiteral("proofing_export_values"), *values);
    const QVariantMap web =
        options->value(QStringLiteral("stored_export_web_proofing_values")).toMap();
    result.insert(
        QStringLiteral("cp_export_checked"),
        snapshotFlag(web.value(QStringLiteral("stored_export_web_proofing_version_state"))));
    if (const std::optional<QVariantMap> values = cloudProofingExportOptions(*options))
        result.insert(QStringLiteral("cp_export_values"), *values);
    return result;
}

QVariantMap MetricsCollector::printExportOptions(const QVariantMap &options, qint64 spreadsInProject,
                                                 FVProjectDocument *document) const
{
    const AlbumManager *album = document ? document->albumManager() : nullptr;
    const AlbumSpecification specification(album ? album->specificationsOptions() : QVariantMap());
    const QVariant exportCount = options.value(QStringLiteral("stored_export_spread_count"));
    return {
        {QStringLiteral("all_spreads_count"), spreadsInProject},
        {QStringLiteral("as_single_page"),
         snapshotFlag(options.value(QStringLiteral("stored_export_print_images_as_pages")))},
        {QStringLiteral("color_profile"),
         snapshotText(options, "stored_export_color_profile", QStringLiteral("sRGB"))},
        {QStringLiteral("export_spreads_count"),
         exportCount.isValid() ? exportCount : QVariant(spreadsInProject)},
        {QStringLiteral("folder"), snapshotText(options, "stored_export_folder", QString(""))},
        {QStringLiteral("format"),
         snapshotText(options, "stored_export_print_file_type", QStringLiteral("JPG"))},
        {QStringLiteral("inside_bleed_allowed"), specification.isAllowInsideBleedFill()},
        {QStringLiteral("inside_bleed_checked"),
         snapshotFlag(options.value(QStringLiteral("stored_inside_bleed_fill_state")))},
        {QStringLiteral("inside_bleed_visible"), specification.insideBleedWidth() > 0},
    };
}

std::optional<QVariantMap> MetricsCollector::legacyProofingExportOptions(
    const QVariantMap &options) const
{
    if (!options.contains(QStringLiteral("stored_export_proofing_values")))
        return std::nullopt;
    const QVariantMap p = options.value(QStringLiteral("stored_export_proofing_values")).toMap();
    auto flag = [&p](const char *key) { return snapshotFlag(p.value(QLatin1String(key))); };
    const QVariant numbersType = p.value(QStringLiteral("stored_export_image_numbers_export_type_state"));
    QVariantMap result{
        {QStringLiteral("folder"), snapshotText(p, "stored_export_proofing_folder", QString(""))},
        {QStringLiteral("format"), snapshotText(p, "stored_export_file_type", QString(""))},
        {QStringLiteral("image_numbers_type"),
         numbersType.isValid() && numbersType.toLongLong() != 0 ? QStringLiteral("Album-based")
                                                                : QStringLiteral("Spread-based")},
        {QStringLiteral("include_gutter_line"), flag("stored_export_gutter_line_state")},
        {QStringLiteral("include_image_file_names"), flag("stored_export_image_file_names_state")},
        {QStringLiteral("include_image_numbers"), flag("stored_export_image_numbers_state")},
        {QStringLiteral("include_spread_numbers"), flag("stored_export_spread_numbers_state")},
        {QStringLiteral("include_watermark"), flag("stored_export_watermark_state")},
        {QStringLiteral("show_trim_area"), flag("stored_export_hide_layout_bleed_state")},
        {QStringLiteral("watermark_path"),
         snapshotText(p, "stored_export_watermark_path", QString(""))},
    };
    const QVariant sizeText = p.value(QStringLiteral("stored_export_proofing_size"));
    if (sizeText.isValid()) {
        const QSizeF size = GeometryText::sizeFromString(sizeText.toString());
        result.insert(QStringLiteral("spread_height"), float(size.height()));
        result.insert(QStringLiteral("spread_width"), float(size.width()));
    } else {
        result.insert(QStringLiteral("spread_height"), qint64(0));
        result.insert(QStringLiteral("spread_width"), qint64(0));
    }
    return result;
}

std::optional<QVariantMap> MetricsCollector::cloudProofingExportOptions(
    const QVariantMap &options) const
{
    if (!options.contains(QStringLiteral("stored_export_web_proofing_values")))
        return std::nullopt;
    const QVariantMap w = options.value(QStringLiteral("stored_export_web_proofing_values")).toMap();
    const QVariant typeValue = w.value(QStringLiteral("stored_export_web_proofing_export_type"));
    const qint64 type = typeValue.isValid() ? typeValue.toLongLong() : 2;
    return QVariantMap{
        {QStringLiteral("album_package_id"),
         snapshotText(w, "stored_export_web_proofing_album_package_id", QString(""))},
        {QStringLiteral("upload_into_existing"), type == 1},
        {QStringLiteral("album_name"),
         snapshotText(w, "stored_export_web_proofing_album_name", QString(""))},
        {QStringLiteral("upload_as_new"), type == 0},
    };
}

QVariantMap MetricsCollector::applicationSettings() const
{
    const DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
    QVariantMap result;
    if (!defaults.defaultProjectDirectory().isNull())
        result.insert(QStringLiteral("default_project_dir"), defaults.defaultProjectDirectory());
    if (!defaults.installedBuildID().isNull())
        result.insert(QStringLiteral("installed_build_id"), defaults.installedBuildID());
    result.insert(QStringLiteral("unsuccessful_sending_metrics"),
                  qint64(qint32(std::trunc(defaults.unsuccessfulSendingMetrics()))));
    result.insert(QStringLiteral("delivered_crash_reports"), defaults.deliveredCrashReports());
    result.insert(QStringLiteral("preferences_window"), preferencesWindowSettings());
    result.insert(QStringLiteral("show_file_names"), defaults.showImageNamesInImageBrowser());
    result.insert(QStringLiteral("show_proofing_numbers"), defaults.showProofingImageNumbers());
    result.insert(QStringLiteral("new_project"), projectSettings());
    result.insert(QStringLiteral("designer_view"), designViewSettings());
    result.insert(QStringLiteral("main_window_property"), mainWindowSettings());
    result.insert(QStringLiteral("global_stats"), globalStatSettings());
    return result;
}

QVariantMap MetricsCollector::preferencesWindowSettings() const
{
    const DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
    QVariantMap fields;
    const QVariantList exif = defaults.imageInspectorEXIFFields();
    for (const QVariant &value : exif) {
        const QVariantMap field = value.toMap();
        const QVariant checked = field.value(QStringLiteral("checked"));
        const bool isNumber = checked.typeId() == QMetaType::Bool
                              || checked.typeId() == QMetaType::Int
                              || checked.typeId() == QMetaType::LongLong
                              || checked.typeId() == QMetaType::Double;
        if (!field.contains(QStringLiteral("displayName")) || !isNumber)
            continue;
        fields.insert(field.value(QStringLiteral("displayName")).toString(),
                      checked.toDouble() == 1.0);
    }
    QVariantMap result{
        {QStringLiteral("exif_fields"), fields},
        {QStringLiteral("option_key_action"), defaults.optionKeyAction()},
        {QStringLiteral("jpeg_output_quality"), qint64(std::trunc(defaults.JPEGOutputQuality()))},
        {QStringLiteral("warning_threshold"), float(defaults.imageScaleFactorThreshold())},
        {QStringLiteral("show_app_hints"), defaults.showApplicationHints()},
        {QStringLiteral("output_sharpening_preset"), defaults.outputSharpeningPreset()},
        {QStringLiteral("manual_photoshop_location"), defaults.userManuallySetPhotoshopLocation()},
        {QStringLiteral("auto_non_exact_template"), defaults.shouldAutoUseNonExactMatchTemplate()},
        {QStringLiteral("open_dir_after_export"), defaults.shouldOpenFolderAfterExport()},
        {QStringLiteral("use_images_more_than_once"), defaults.allowImagesUsedMoreThanOnce()},
        {QStringLiteral("scrolling_type"), defaults.mouseScrolling()},
        {QStringLiteral("autocreate_categories"), defaults.automaticallyCreateCategories()},
    };
    if (!defaults.adobePhotoshopAppPath().isNull())
        result.insert(QStringLiteral("photoshop_location"), defaults.adobePhotoshopAppPath());
    return result;
}

QVariantMap MetricsCollector::projectSettings() const
{
    const DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
    QVariantMap result{
        {QStringLiteral("border_unit_type"),
         Utilities::unitSymbolFromUnitType(qint32(defaults.lastUsedUnitType()))},
        {QStringLiteral("border_value"), defaults.lastUsedUnitValue()},
        {QStringLiteral("gap_distance"), defaults.lastUsedGapDistanceValue()},
        {QStringLiteral("gap_unit_type"),
         Utilities::unitSymbolFromUnitType(qint32(defaults.lastUsedGapUnitType()))},
    };
    if (!defaults.lastUsedDefaultBackgroundColor().isNull())
        result.insert(QStringLiteral("background_color"), defaults.lastUsedDefaultBackgroundColor());
    if (!defaults.lastUsedDefaultBorderColor().isNull())
        result.insert(QStringLiteral("border_color"), defaults.lastUsedDefaultBorderColor());
    return result;
}

QVariantMap MetricsCollector::designViewSettings() const
{
    const DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
    QVariantMap result{
        {QStringLiteral("safe_zone_visible"), defaults.designerViewShowSafeZone()},
        {QStringLiteral("smart_guides_enabled"), defaults.designerViewShowSmartGuides()},
        {QStringLiteral("bleed_mode"), defaults.designerViewMode() != 0},
        {QStringLiteral("toolbar_tracking"), qint64(std::trunc(defaults.defaultTextTracking()))},
        {QStringLiteral("toolbar_bold"), defaults.defaultTextBold() != 0.0},
        {QStringLiteral("toolbar_italic"), defaults.defaultTextItalic() != 0.0},
        {QStringLiteral("toolbar_underlined"), defaults.defaultTextUnderlined() != 0.0},
    };
    if (!defaults.defaultTextColor().isNull())
        result.insert(QStringLiteral("toolbar_color"), defaults.defaultTextColor());
    if (!defaults.defaultFontFamilyName().isNull())
        result.insert(QStringLiteral("toolbar_font_family"), defaults.defaultFontFamilyName());
    return result;
}

QVariantMap MetricsCollector::mainWindowSettings() const
{
    const QVariantMap stored = DefaultsCenter::sharedInstance().mainWindowProperty();
    QVariantMap result;
    const std::pair<const char *, const char *> hidden[] = {
        {"image_browser_visible", "IsImageBrowserHidden"},
        {"timeline_visible", "IsTimelineHidden"},
        {"context_view_visible", "IsRightPanelHidden"},
    };
    for (const auto &[key, source] : hidden) {
        if (stored.contains(QLatin1String(source)))
            result.insert(QLatin1String(key), !snapshotFlag(stored.value(QLatin1String(source))));
    }
    const std::pair<const char *, const char *> asStored[] = {
        {"main_area_frames", "MainArea"},
        {"image_browser_timeline_split_frames", "SplitBrowserTimeline"},
        {"image_browser_spread_frames", "SpreadAndTimelineSplit"},
        {"fit_spread_view", "IsFitModeActive"},
    };
    for (const auto &[key, source] : asStored) {
        if (stored.contains(QLatin1String(source)))
            result.insert(QLatin1String(key), stored.value(QLatin1String(source)));
    }
    return result;
}

QVariantMap MetricsCollector::globalStatSettings() const
{
    return {{QStringLiteral("reverts_count"),
             DefaultsCenter::sharedInstance().cloudProofingRevertCount()}};
}

QVariantMap MetricsCollector::applicationSettingsForACSF() const
{
    const QVariantMap all = DefaultsCenter::sharedInstance().userDefaults().dictionaryRepresentation();
    const QVariantMap sanitized = sanitizeUserDefaultsDictionary(all).toMap();
    QVariantMap result;
    for (const QString &key : acsfApplicationDefaultsAllowedKeys()) {
        if (sanitized.contains(key))
            result.insert(key, sanitized.value(key));
    }
    return result;
}
