// The check of a copied container against the album it is pasted into, with its alerts and the
// repairs of borders, gaps, background frames and page colours.
#include "TimelinePasteSuitability.h"

#include <album/AlbumManager.h>
#include <album/AlbumProductDefinition.h>
#include <clipboard/PasteboardContainer.h>
#include <foundation/AlertService.h>
#include <foundation/LocalizedStrings.h>
#include <foundation/Utilities.h>
#include <platform/Log.h>

#include <QWidget>

namespace TimelinePasteSuitability {

namespace {

// The album's defaults are stored in inches whatever unit they are shown in.
constexpr qint32 kSuitabilityInchUnit = 0;

// Blocks until the alert is closed. The help anchor is read only when withHelp is set, so the
// plain alerts pass null for it. The alert is attached to the top-level window of the given
// widget, or to none when that is null.
void showSuitabilityAlert(bool withHelp, const char *messageKey, const QString &informativeText,
                          const char *helpAnchor, QWidget *parent)
{
    const QStringList buttons{localized("OkPopupAlertButton")};
    AlertWithHelp alert =
        withHelp ? AlertWithHelp::alertWithMessageText(localized(messageKey), buttons,
                                                       QString::fromLatin1(helpAnchor),
                                                       informativeText)
                 : AlertWithHelp::plainAlertWithMessageText(localized(messageKey), buttons,
                                                            informativeText);
    alert.request().parentWindow = parent ? parent->window() : nullptr;
    alert.runModal();
}

// The specification's display colour wins over the album's default page colour. The check and the
// repair both take their colour from here, so they work towards the same one.
QColor suitabilityTargetColor(const AlbumSpecification &specification, const AlbumManager &album)
{
    return specification.displayBackgroundColor().value_or(album.defaultSpreadBackgourndColor());
}

/// At most one compatibility alert, for copied spreads only.
void checkSuitabilityCompatibility(const PasteboardContainer &container, const AlbumManager &album,
                                   const AlbumSpecification &specification, const Target &target)
{
    // Copied images without spreads skip these comparisons but still go through the border, gap
    // and background checks of the caller.
    if (!container.containsSpreads())
        return;
    // A height of zero gives the ratio 0 instead of a division by zero. Both ratios are cut to two
    // decimals and only fill the alert texts; the album makes the actual comparisons itself.
    const QSizeF size = album.albumSizeInInches(false);
    const double albumRatio =
        size.height() > 0 ? Utilities::truncateValue(size.width() / size.height(), 2) : 0.0;
    const double copiedRatio = Utilities::truncateValue(container.projectAlbumRatio(), 2);
    const bool albumMatted = specification.isMattedAlbum();
    // Library names count only when both albums are matted. If just one is, the types already
    // differ and the second alert below is shown; two non-matted albums pass whatever their
    // libraries are called.
    const bool bothMatted = albumMatted && container.isMattedAlbum();
    if (container.isMattedAlbum() != albumMatted
        || (bothMatted && container.libraryName() != target.albumLibraryName)) {
        if (bothMatted)
            showSuitabilityAlert(false, "IncompatibleTemplateLibraries",
                                 localized("DropFormMattedToMattedAlbumWithDiffirentLibrariesAlertText"),
                                 nullptr, target.alertParent);
        else
            showSuitabilityAlert(false, "IncompatibleAlbumTypes",
                                 localized(container.isMattedAlbum()
                                               ? "DropFormMattedToNonMattedAlbumAlertText"
                                               : "DropFormNonMattedToMattedAlbumAlertText"),
                                 nullptr, target.alertParent);
        return;
    }
    // The order of the checks decides which alert is seen: type and library come first, then
    // proportions, inner bleed and template filter. Each mismatch returns, so a later one stays
    // unmentioned.
    if (!album.checkIfPasteboardHasSameLibraryRatio(container)) {
        showSuitabilityAlert(true, "IncompatibleAlbumDimensionsAlertTitle",
                             localized("IncompatibleAlbumDimensionsInformativeText")
                                 .arg(copiedRatio)
                                 .arg(albumRatio),
                             "warning_main_paste_mimatching_spread_layouts", target.alertParent);
        return;
    }
    if (!album.checkIfPasteboardSuitableWithInnerBleedOfCurrentProject(container)) {
        showSuitabilityAlert(false, "IncompatibleInsideBleedParameters",
                             localized("IncompatibleInsideBleedParametersInformativeText")
                                 .arg(copiedRatio)
                                 .arg(albumRatio),
                             nullptr, target.alertParent);
        return;
    }
    // The values fill the text in this order: incompatible spreads, all copied spreads, filter
    // name. Keep the name last, because each chained arg() call replaces the lowest-numbered
    // marker left, and a name containing "%1" could otherwise be altered by the next call.
    if (!album.checkIfPasteboardHasSameTemplateFilter(container)) {
        showSuitabilityAlert(true, "IncompatibleTemplatesDetected",
                             localized("IncompatibleTemplatesDetectedMessage")
                                 .arg(album.numberOfIncompatibleFilterSpreads(container))
                                 .arg(container.spreadElements().size())
                                 .arg(target.templateFilterName),
                             "warning_main_paste_mimatching_spread_filter", target.alertParent);
    }
}

} // namespace

void checkPasteboardContainerForSuitablePaste(PasteboardContainer &container,
                                              const AlbumManager &album, const Target &target)
{
    const AlbumSpecification specification(album.specificationsOptions());
    // A restriction on page colours alone does not count here, so such an album returns before any
    // adjustment check.
    const bool restricted = !specification.allowBackgroundFrames()
                            || !specification.allowGapAdjustment()
                            || !specification.allowBorderAdjustment();
    // Runs before the early return so that an unrestricted album still gets its compatibility
    // warning. A restricted one can show two alerts in a row, this one and the one for
    // adjustments.
    checkSuitabilityCompatibility(container, album, specification, target);
    if (!restricted)
        return;

    // Each failed check adds its own line through appendLine, which changes this string by
    // reference, so the alert has to wait until the checks are done.
    QString text = localized("IncompatibleAdjustmentsInformativeText");
    const auto appendLine = [&text](const char *key) {
        text += QStringLiteral("\n - ") + localized(key);
    };
    // A comparison the container refuses counts as fitting: nothing is repaired blindly.
    bool borderFits = true;
    bool gapFits = true;
    bool framesFit = true;
    bool colourFits = true;
    // An adjustment the specification allows is not compared at all; its flag stays true and the
    // repair below passes it over.
    if (!specification.allowBorderAdjustment()) {
        borderFits = container
                         .allTimelineElementsImageBorrderEqualTo(album.defaultFrameBorderValue(),
                                                                  kSuitabilityInchUnit)
                         .value_or(true);
        if (!borderFits)
            appendLine("IncompatibleBorderAdjustmentsText");
    }
    if (!specification.allowGapAdjustment()) {
        gapFits = container
                      .allTemplatesHasGapEqualTo(album.defaultTemplateLayoutGapDistance(),
                                                 kSuitabilityInchUnit)
                      .value_or(true);
        if (!gapFits)
            appendLine("IncompatibleGapAdjustmentsText");
    }
    if (!specification.allowBackgroundFrames()) {
        framesFit = container.containsTemplatesWithBackground();
        if (!framesFit)
            appendLine("IncompatibleBackgroundFramesAdjustmentsText");
    }
    if (!specification.allowBackgroundColorAdjustment()) {
        colourFits = container.containsTemplatesWithIncorrectBackgroundColor(
            suitabilityTargetColor(specification, album));
        if (!colourFits)
            appendLine("IncompatibleSpreadBackgroundColorText");
    }
    // Page colours alone neither raise the alert nor get repaired.
    if (borderFits && gapFits && framesFit)
        return;
    // The alert comes before the repairs and offers no choice. If borders and gaps both fail, it
    // lists two lines and both are then changed to the album's defaults.
    showSuitabilityAlert(false, "IncompatibleAdjustments", text, nullptr, target.alertParent);
    // Only the border value was compared, but the repair hands over the default border colour
    // along with it. A failed repair is logged and the remaining ones still run, so the caller may
    // go on with unadjusted borders.
    if (!borderFits
        && !container.setImageBorderValue(album.defaultFrameBorderValue(), kSuitabilityInchUnit,
                                          album.defaultFrameBorderColor()))
        FV_LOG(QStringLiteral("The pasted borders could not be adjusted."));
    if (!gapFits
        && !container.setTemplateGapValue(album.defaultTemplateLayoutGapDistance(),
                                          kSuitabilityInchUnit))
        FV_LOG(QStringLiteral("The pasted gaps could not be adjusted."));
    if (!framesFit)
        container.validateBackgroundFrames();
    if (!colourFits)
        container.validateBackgroundColor(suitabilityTargetColor(specification, album));
}

} // namespace TimelinePasteSuitability
