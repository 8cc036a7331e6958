// The paste suitability check against a real album: a table of copied containers and album
// specifications, with the alerts it shows (recorded) and the repairs it makes.
#include <album/AlbumManager.h>
#include <clipboard/ImagePateboardItem.h>
#include <clipboard/PasteboardContainer.h>
#include <clipboard/SpreadPasteboardItem.h>
#include <document/FVProjectDocument.h>
#include <foundation/LocalizedStrings.h>
#include <projectwindow/timeline/TimelinePasteSuitability.h>

#include <RecordingAlertService.h>
#include <TestEnvironment.h>

#include <gtest/gtest.h>

namespace {

// One copied spread. The defaults agree with the album the tests set up (no background frame,
// white pages, a gap of 0.125), so a case written as {} raises no complaint about its spread and a
// case names only what differs.
struct CopiedSpread
{
    qint32 backgroundAlignment = 0;
    QColor pageColor = Qt::white;
    double gap = 0.125;
    qint64 filterMode = 1;
};

// One row of the table: the copy, the album it goes into and the expected outcome. Designated
// initializers have to follow the order of declaration, so moving a field here means reordering
// the cases that name it.
struct SuitabilityCase
{
    const char *name = nullptr;
    // The copy
    bool copiedMatted = false;
    QString copiedLibrary = QStringLiteral("Landscape");
    // Equals the proportions of the test album, 24 / 12 = 2.0, so only a case that sets another
    // ratio gets the dimensions alert.
    double copiedRatio = 2.0;
    // Left empty, the container holds loose images and is marked as containing no spreads.
    QList<CopiedSpread> spreads = {};
    double imageBorder = 0.0;
    // The album
    QVariantMap albumOptions = {};
    QString albumLibrary = QStringLiteral("Landscape");
    // Expected: message keys of the alerts in order, the informative text's start for the
    // first, and the repairs.
    QStringList alertKeys = {};
    // Compared only where a case gives one. It is a start and not the whole text, so the alert may
    // go on after it.
    QString firstInformativeStart = {};
    // The border and colour flags are checked in both directions: when false, the copied value has
    // to survive. For gaps and frames, only a true flag leads to a check.
    bool bordersRepaired = false;
    bool gapsRepaired = false;
    bool framesRemoved = false;
    bool coloursRepaired = false;
};

// Options for a 24 by 12 inch album. The extra entries go in last, so a case can add a restriction
// or replace one of the basic values under the same key.
QVariantMap suitabilityAlbum(const QVariantMap &extra)
{
    QVariantMap options{{QStringLiteral("album_size"), QStringLiteral("{24, 12}")},
                        {QStringLiteral("bleed_size"), QStringLiteral("{0.125, 0.125}")},
                        {QStringLiteral("dpi"), qint64(300)},
                        {QStringLiteral("unit_primary"), QStringLiteral("in")}};
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        options.insert(it.key(), it.value());
    return options;
}

// Builds the copy a case describes, with two images in every case. When there are spreads, both
// images belong to the first one and later spreads stay without images.
PasteboardContainerPtr suitabilityContainer(const SuitabilityCase &row)
{
    auto container = std::make_shared<PasteboardContainer>();
    container->setIsMattedAlbum(row.copiedMatted);
    container->setLibraryName(row.copiedLibrary);
    container->setProjectAlbumRatio(row.copiedRatio);
    QList<ArchivablePtr> images;
    QList<SpreadPasteboardItemPtr> spreads;
    for (const CopiedSpread &copied : row.spreads) {
        auto spread = std::make_shared<SpreadPasteboardItem>();
        spread->setBackgroundFrameAlignment(copied.backgroundAlignment);
        spread->setLeftPageColor(copied.pageColor);
        spread->setRightPageColor(copied.pageColor);
        spread->setTemplateLayoutGapDistance(copied.gap);
        spread->setTemplateLayoutGapUnitType(0);
        spread->setTemplatePickedFilterMode(copied.filterMode);
        spreads.append(spread);
    }
    for (int i = 0; i < 2; ++i) {
        // The same image object goes into the container's list and into the first spread. A border
        // repaired through one of them is therefore seen through the other as well.
        auto image = std::make_shared<ImagePateboardItem>();
        image->setImageUuid(QStringLiteral("copied-%1").arg(i));
        image->setStrokeWidth(row.imageBorder);
        image->setStoredUnitType(0);
        images.append(image);
        if (!spreads.isEmpty()) {
            // The spread's list is copied, extended and set again, because appending to the local
            // copy does not change the spread.
            QList<ImagePateboardItemPtr> inSpread = spreads.first()->spreadImageItems();
            inSpread.append(image);
            spreads.first()->setSpreadImageItems(inSpread);
        }
    }
    container->setImageElements(images);
    container->setSpreadElements(spreads);
    container->setContainsSpreads(!spreads.isEmpty());
    return container;
}

const QVariantMap kRestrictedFrames{{QStringLiteral("allow_background_frames"), false}};
const QString kMatted = QStringLiteral("matted");

} // namespace

// Runs the check once per case and compares three things: which alerts came and in what order, how
// the first one's text starts, and what was changed in the container.
TEST(TimelinePasteSuitabilityTest, AlertsAndRepairsFollowTheAlbumsSpecification)
{
    // The cases pin down how the rules interact. Another page colour raises no alert by itself,
    // even where colours are restricted, but it is repaired together with a frame that does not
    // fit. Different libraries matter between two matted albums and not between two unmatted ones.
    // Type and adjustment alerts can both appear, type first. Two spreads outside the filter still
    // give one alert. The ratio 1.3333 is expected as 1.33 in the text.
    const QList<SuitabilityCase> cases{
        {.name = "images only, nothing restricted: silent"},
        {.name = "images only, restricted border: adjusted",
         .imageBorder = 0.1,
         .albumOptions = {{QStringLiteral("allow_border_adjustment"), false}},
         .alertKeys = {QStringLiteral("IncompatibleAdjustments")},
         .bordersRepaired = true},
        {.name = "border, gap and frames adjustable: no alert whatever the colour option",
         .spreads = {{.pageColor = Qt::black}},
         .imageBorder = 0.1,
         .albumOptions = {{QStringLiteral("allow_background_color_adjustment"), false}}},
        {.name = "matted copy into an unmatted album",
         .copiedMatted = true,
         .spreads = {{}},
         .alertKeys = {QStringLiteral("IncompatibleAlbumTypes")},
         .firstInformativeStart = localized("DropFormMattedToNonMattedAlbumAlertText")},
        {.name = "unmatted copy into a restricted matted album: two alerts",
         .spreads = {{.backgroundAlignment = 2}},
         .albumOptions = {{QStringLiteral("style"), kMatted},
                          {QStringLiteral("allow_background_frames"), false}},
         .alertKeys = {QStringLiteral("IncompatibleAlbumTypes"),
                       QStringLiteral("IncompatibleAdjustments")},
         .firstInformativeStart = localized("DropFormNonMattedToMattedAlbumAlertText"),
         .framesRemoved = true},
        {.name = "two matted albums, other libraries",
         .copiedMatted = true,
         .copiedLibrary = QStringLiteral("Other"),
         .spreads = {{}},
         .albumOptions = {{QStringLiteral("style"), kMatted}},
         .alertKeys = {QStringLiteral("IncompatibleTemplateLibraries")}},
        {.name = "two unmatted albums, other libraries: libraries not compared",
         .copiedLibrary = QStringLiteral("Other"),
         .spreads = {{}}},
        {.name = "other proportions",
         .copiedRatio = 1.3333,
         .spreads = {{}},
         .alertKeys = {QStringLiteral("IncompatibleAlbumDimensionsAlertTitle")},
         .firstInformativeStart = localized("IncompatibleAlbumDimensionsInformativeText")
                                      .arg(1.33)
                                      .arg(2.0)},
        {.name = "layouts outside the filter",
         .spreads = {{.filterMode = 3}, {.filterMode = 0}},
         .alertKeys = {QStringLiteral("IncompatibleTemplatesDetected")}},
        {.name = "background frame where the album allows none",
         .spreads = {{.backgroundAlignment = 1}},
         .albumOptions = kRestrictedFrames,
         .alertKeys = {QStringLiteral("IncompatibleAdjustments")},
         .framesRemoved = true},
        {.name = "restricted gap",
         .spreads = {{.gap = 0.5}},
         .albumOptions = {{QStringLiteral("allow_gap_adjustment"), false}},
         .alertKeys = {QStringLiteral("IncompatibleAdjustments")},
         .gapsRepaired = true},
        {.name = "restricted, only the page colours differ: silent, colours kept",
         .spreads = {{.pageColor = Qt::black}},
         .albumOptions = {{QStringLiteral("allow_background_frames"), false},
                          {QStringLiteral("allow_background_color_adjustment"), false}}},
        {.name = "colours differ with a frame that does not fit: both repaired",
         .spreads = {{.backgroundAlignment = 1, .pageColor = Qt::black}},
         .albumOptions = {{QStringLiteral("allow_background_frames"), false},
                          {QStringLiteral("allow_background_color_adjustment"), false}},
         .alertKeys = {QStringLiteral("IncompatibleAdjustments")},
         .framesRemoved = true,
         .coloursRepaired = true},
    };
    ScopedFolvaraHome home;
    for (const SuitabilityCase &row : cases) {
        SCOPED_TRACE(row.name);
        // A fresh document per case, so that options and defaults of one case cannot reach the
        // next. The home directory is shared by the whole table.
        FVProjectDocument document;
        AlbumManager *album = document.albumManager();
        album->setSpecificationsOptions(suitabilityAlbum(row.albumOptions));
        // These three defaults are the values repairs fall back to: a border of 0.0, a gap of
        // 0.125 and white pages. The comparisons below use the same numbers.
        album->setDefaultFrameBorderValue(0.0);
        album->setDefaultTemplateLayoutGapDistance(0.125);
        album->setDefaultSpreadBackgourndColor(Qt::white);
        // Built anew for each case because the check repairs the container in place.
        const PasteboardContainerPtr container = suitabilityContainer(row);
        // Has to exist before the check runs, since it collects the alerts raised while it is
        // alive.
        RecordingAlertService alerts;
        TimelinePasteSuitability::checkPasteboardContainerForSuitablePaste(
            *container, *album, {.albumLibraryName = row.albumLibrary, .templateFilterName = {}});

        QStringList shown;
        for (const AlertRequest &alert : alerts.alerts) {
            shown.append(alert.messageText);
            // Every alert is a plain notice with a single OK button; the user is offered no choice
            // about the repair.
            EXPECT_EQ(alert.buttonTitles, QStringList{localized("OkPopupAlertButton")});
        }
        QStringList expected;
        for (const QString &key : row.alertKeys)
            expected.append(LocalizedStrings::text(key));
        // Compares number and order together, so a case without keys also proves that the check
        // stayed silent.
        EXPECT_EQ(shown, expected);
        // The comparison before this does not stop the test on failure, so the list may be empty
        // here, and taking its first entry would then be invalid.
        if (!row.firstInformativeStart.isEmpty() && !alerts.alerts.isEmpty()) {
            EXPECT_TRUE(alerts.alerts.first().informativeText.startsWith(row.firstInformativeStart))
                << alerts.alerts.first().informativeText.toStdString();
        }
        const auto images = container->imagePasteboardItems();
        // Both sides are truth values: the border is zero exactly when it was repaired or was zero
        // from the start. With a border of 0.1 in an album that allows it, the width stays 0.1 and
        // both sides are false. With the restriction it becomes 0.0 and both are true.
        EXPECT_EQ(images.first()->strokeWidth() == 0.0, row.bordersRepaired || row.imageBorder == 0.0);
        if (!container->spreadElements().isEmpty()) {
            const SpreadPasteboardItemPtr &spread = container->spreadElements().first();
            if (row.framesRemoved) {
                EXPECT_EQ(spread->backgroundFrameAlignment(), 0);
            }
            if (row.gapsRepaired) {
                EXPECT_DOUBLE_EQ(spread->templateLayoutGapDistance(), 0.125);
            }
            if (!row.spreads.isEmpty()) {
                // Without a repair the copied colour itself is expected, which catches a check
                // that whitens pages silently. Both pages were given the same colour, and the left
                // one is compared.
                const QColor expectedColour = row.coloursRepaired ? QColor(Qt::white)
                                                                  : row.spreads.first().pageColor;
                EXPECT_EQ(spread->leftPageColor(), expectedColour);
            }
        }
    }
}

// Breaks three restrictions at once and expects a single alert that names all of them, where the
// table looks only at the alert's title for such cases.
TEST(TimelinePasteSuitabilityTest, TheAdjustmentsTextListsEveryCheckThatFails)
{
    ScopedFolvaraHome home;
    FVProjectDocument document;
    AlbumManager *album = document.albumManager();
    album->setSpecificationsOptions(suitabilityAlbum({{QStringLiteral("allow_border_adjustment"), false},
                                                      {QStringLiteral("allow_gap_adjustment"), false},
                                                      {QStringLiteral("allow_background_frames"), false}}));
    album->setDefaultFrameBorderValue(0.0);
    album->setDefaultTemplateLayoutGapDistance(0.125);
    // Each value differs from what the album accepts: a border of 0.2 against 0.0, a gap of 0.25
    // against 0.125, and a background frame where none is allowed.
    SuitabilityCase row{.spreads = {{.backgroundAlignment = 1, .gap = 0.25}}, .imageBorder = 0.2};
    const PasteboardContainerPtr container = suitabilityContainer(row);
    RecordingAlertService alerts;
    // The album's library name is left out. As in the table's unmatted case, libraries are not
    // compared here, so no second alert is expected.
    TimelinePasteSuitability::checkPasteboardContainerForSuitablePaste(*container, *album, {});
    // Stops the test if the count is wrong, because the next line reads the first alert.
    ASSERT_EQ(alerts.alerts.size(), 1);
    // The whole text is compared: the introduction, then one line per failed check in the fixed
    // order border, gap, background frames. Adding a check or changing the order in the alert has
    // to be matched here.
    EXPECT_EQ(alerts.alerts.first().informativeText,
              localized("IncompatibleAdjustmentsInformativeText") + QStringLiteral("\n - ")
                  + localized("IncompatibleBorderAdjustmentsText") + QStringLiteral("\n - ")
                  + localized("IncompatibleGapAdjustmentsText") + QStringLiteral("\n - ")
                  + localized("IncompatibleBackgroundFramesAdjustmentsText"));
    // Listing a problem is not enough; all three values must also have been put right in the
    // container that was passed in.
    EXPECT_EQ(container->imagePasteboardItems().first()->strokeWidth(), 0.0);
    EXPECT_DOUBLE_EQ(container->spreadElements().first()->templateLayoutGapDistance(), 0.125);
    EXPECT_EQ(container->spreadElements().first()->backgroundFrameAlignment(), 0);
}
