// Entering and leaving the designer in a real project window: the inputs the window gives the
// designer for catalogue products and a custom size, what a visit stores and gives back, the
// modes and the keyboard focus, the ghost spread, and the double click on a spread.
#include "DesignerBridgeTestSupport.h"

#include <RecordingAlertService.h>

#include <album/AlbumManager.h>
#include <album/AlbumProductDefinition.h>
#include <album/SpreadElement.h>
#include <designer/model/DVTemplateLayout.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <images/ImagesManager.h>
#include <librarydb/TemplatesManager.h>
#include <platform/UndoManager.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/ToolbarView.h>
#include <projectwindow/browser/ImageBrowserViewInterface.h>
#include <projectwindow/spreads/GhostSpreadView.h>
#include <projectwindow/spreads/SpreadContentView.h>
#include <projectwindow/spreads/SpreadView.h>
#include <projectwindow/spreads/SpreadsCollectionView.h>
#include <projectwindow/spreads/SpreadsView.h>
#include <templates/TemplateLibrary.h>
#include <ui/controls/HintPopupViewController.h>
#include <ui/controls/ToggleButton.h>

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace DesignerBridgeTest;

namespace {

/// The custom size with a safe zone and its own inside bleeds, first spread a single page.
QVariantMap customSpecification()
{
    QVariantMap specification = customTestSpecification(24);
    specification.insert(QStringLiteral("safe_zone_size"), QStringLiteral("{0.25, 0.2}"));
    specification.insert(QStringLiteral("safe_zone_gutter"), 0.3);
    specification.insert(QStringLiteral("double_page_inside_bleed_width"), 0.1);
    // At 300 pixels per inch this is the 15 pixel inside bleed that the custom case below expects
    // for its single first page. It differs from the double page value, which would give 30, so
    // mixing up the two shows.
    specification.insert(QStringLiteral("single_page_inside_bleed_width"), 0.05);
    specification.insert(QStringLiteral("first_spread_type"), qint64(1));
    return specification;
}

/// A specification of the shipped catalogue, the listed size tried both ways round.
QVariantMap catalogueSpecification(const ShippedCatalogue &catalogue, const char *company,
                                   const char *albumType, const QSizeF &size, const char *subtype,
                                   const char *orientation)
{
    // The size as given is tried first and the first match wins; for a square size both attempts
    // are the same.
    for (const QSizeF &listed : {size, size.transposed()}) {
        if (const std::optional<QVariantMap> found = catalogue.specification(
                QString::fromUtf8(company), QString::fromUtf8(albumType), listed,
                QString::fromUtf8(subtype), QString::fromUtf8(orientation)))
            return *found;
    }
    // This failure does not stop the caller: the test carries on with an empty specification, so
    // later failures in the same case may only follow from this one.
    ADD_FAILURE() << "no catalogue entry for " << company << " / " << albumType;
    return {};
}

// Inches in one centimetre. A spread 60 cm wide with 0.3 cm of bleed on either side is 60.6 cm, or
// about 7157.5 pixels at 300 per inch.
constexpr double kCentimetre = 1.0 / 2.54;

} // namespace

// The designer gets the album's sizes in output pixels (the specification's inches times its
// resolution), the spread's page side, gap and page colours, the library's gap, and the
// settings' guide flags and display mode, for each product.
TEST(DesignerBridgeEnteringTest, DesignerInputsComeFromTheAlbumOfEachProduct)
{
    ShippedCatalogue catalogue;
    struct Case
    {
        const char *name;
        QVariantMap specification;
        const char *library;
        qint64 spreadIndex;
        QSizeF outputPixels;
        QSizeF bleedPixels;
        double insideBleedPixels;
        qint32 pageSide;
        qint64 dpi;
        bool safeZone;
        bool smartGuides;
        qint64 displayMode;
    };
    // The expected pixels are worked out by hand from each product and not read from the
    // specification. For the first case two 12 inch pages and 0.125 inch of bleed at both ends
    // make 24.25 inches, or 7275 pixels at 300 per inch; the bleed alone is 37.5. The square album
    // uses 240 per inch, so the same 0.125 inch bleed becomes 30, which would expose a fixed
    // resolution.
    const Case cases[] = {
        {"a landscape album in inches, first spread a single page",
         catalogueSpecification(catalogue, "Folio Albums",
                                "Fine Art Album - All Paper & Cover Types", {12, 8}, "", "h"),
         "Landscape", 0, {24.25 * 300, 8.25 * 300}, {37.5, 37.5}, 37.5, 2, 300, true, false, 0},
        {"a landscape album in centimetres with an inside bleed, a middle spread",
         catalogueSpecification(catalogue, "Nordlys Fotobok", "Fotobok - Hardcover", {30, 20},
                                "Matt", "h"),
         "Landscape", 1, {(60 + 0.6) * kCentimetre * 300, (20 + 0.6) * kCentimetre * 300},
         {0.3 * kCentimetre * 300, 0.3 * kCentimetre * 300}, 0.6 * kCentimetre * 300, 0, 300,
         false, true, 1},
        // The catalogue keeps a size in pixels as inches to three decimals: 38 px is 0.127 in.
        {"an album in pixels, its last spread",
         catalogueSpecification(catalogue, "Pixelgrain Lab", "Layflat Photo Book - Premium",
                                {3000, 2400}, "", "h"),
         "Landscape", 2, {6000 + 76, 2400 + 76}, {38.1, 38.1}, 0.0, 0, 300, true, true, 1},
        {"a square album at 240 pixels per inch, first spread a single page",
         catalogueSpecification(catalogue, "Marlowe Press", "Trade Album - Standard", {8, 8}, "",
                                "s"),
         "Square", 0, {16.25 * 240, 8.25 * 240}, {30, 30}, 30.0, 2, 240, false, false, 0},
        {"a custom size, first spread a single page with its own inside bleed",
         customSpecification(), "Landscape", 0, {24.25 * 300, 9.25 * 300}, {37.5, 37.5}, 15.0, 2,
         300, true, false, 1},
    };
    for (const Case &c : cases) {
        // The loop reuses the same checks for each product, so the case name is attached to every
        // failure message.
        SCOPED_TRACE(c.name);
        // Each case gets a project of its own, so neither the album nor the window carries over.
        // It needs at least three spreads, since the pixel case opens index 2.
        DesignerProject project(c.specification, QString::fromLatin1(c.library), {2, 3, 2});
        DefaultsCenter &settings = DefaultsCenter::sharedInstance();
        // The guide flags and the mode are set before the designer is entered, because the
        // parameters are compared with them right after entry. The cases use differing
        // combinations, so a flag that is ignored or swapped fails in at least one of them.
        settings.setDesignerViewShowSafeZone(c.safeZone);
        settings.setDesignerViewShowSmartGuides(c.smartGuides);
        settings.setDesignerViewMode(c.displayMode);
        project.openWindow();
        AlbumManager *album = project.document.albumManager();
        const SpreadElementPtr spread =
            album->spreadsForCurrentPublishingDestination().at(c.spreadIndex);
        // Two different colours, so that exchanging the left and right page would be noticed.
        spread->setLeftPageColor(QColor(QStringLiteral("#123456")));
        spread->setRightPageColor(QColor(QStringLiteral("#abcdef")));
        // Taken before the visit, so the designer's original template size is compared with the
        // layout as it was on entry.
        const QSizeF originalSize = spread->originalLayout()->spreadSize();
        const TemplateLibraryPtr library =
            TemplatesManager::globalManager()->libraryWithName(QString::fromLatin1(c.library));
        // Fatal, because the library is dereferenced further down for its gap.
        ASSERT_TRUE(library);

        ASSERT_TRUE(project.enterDesigner(c.spreadIndex));
        ASSERT_NE(project.designer, nullptr);
        // A reference into the designer's own manager, so all the checks on it come before the
        // designer is left.
        const DVParameters &p = project.designer->designerManager()->parameters();
        // Half a pixel of tolerance absorbs the catalogue's rounding: a bleed of 0.127 inch on
        // both sides is 76.2 pixels, where the pixel album expects 76.
        EXPECT_NEAR(p.outputAlbumSize.width(), c.outputPixels.width(), 0.5);
        EXPECT_NEAR(p.outputAlbumSize.height(), c.outputPixels.height(), 0.5);
        EXPECT_NEAR(p.bleedZone.width(), c.bleedPixels.width(), 0.05);
        EXPECT_NEAR(p.bleedZone.height(), c.bleedPixels.height(), 0.05);
        EXPECT_NEAR(p.insideBleed, c.insideBleedPixels, 0.05);
        EXPECT_EQ(p.spreadPageSide, c.pageSide);
        EXPECT_EQ(p.dpi, c.dpi);
        EXPECT_EQ(p.showSafeZoneGuides, c.safeZone);
        EXPECT_EQ(p.showSmartGuides, c.smartGuides);
        EXPECT_EQ(p.displayMode, qint32(c.displayMode));
        EXPECT_EQ(p.spreadLeftPageColor, QColor(QStringLiteral("#123456")));
        EXPECT_EQ(p.spreadRigtPageColor, QColor(QStringLiteral("#abcdef")));
        EXPECT_EQ(p.spreadElement, spread);
        EXPECT_EQ(p.originalTemplateSize, originalSize);
        EXPECT_EQ(p.spreadGap, spread->templateLayoutGapDistance());
        EXPECT_EQ(p.gapUnitType, spread->templateLayoutGapUnitType());
        EXPECT_DOUBLE_EQ(p.libraryGap, library->templateGapWidth());
        // Template units: the whole output spread is 2,048 wide, the trim area less.
        EXPECT_NEAR(p.layoutNoBleedSize.width(), 2048, 0.5);
        // Strictly less holds for each case because none of the products has a zero bleed.
        EXPECT_LT(p.layoutBleedSize.width(), p.layoutNoBleedSize.width());
        EXPECT_FALSE(p.createdAsEmpty);
        EXPECT_FALSE(p.hasNotInitialTemplate);
        EXPECT_TRUE(p.initialTemplateSaved);
        EXPECT_EQ(p.documentName, project.document.documentName());
        // The addresses are compared: the designer has to work with the album's own numbering
        // manager, not with a copy of it.
        EXPECT_EQ(p.proofingImageNumberManager, &album->proofingImageNumbersManager());
        EXPECT_TRUE(project.leaveDesigner());
    }
}

// What a visit switches and stores is given back when it ends: the panes, the tools, the
// state stacks, the title and the focus; the window cannot be resized while a transition runs.
TEST(DesignerBridgeEnteringTest, AVisitStoresAndRestoresTheWindowsState)
{
    DesignerProject project(customSpecification(), QStringLiteral("Landscape"));
    project.openWindow();
    FVProjectWindow &window = *project.window;
    // Choosing the hand tool first gives the visit a state to put away and bring back. It must be
    // off during the visit and on again after leaving.
    window.handButtonSelected();
    const QString title = window.windowTitle();
    const QSize size = window.size();
    QWidget *browser = window.imageBrowserView()->panelWidget();
    // Title, size and browser frame are recorded before entry, as the later checks compare against
    // them both during the visit and after it.
    const QRect browserFrame = browser->geometry();

    // The bridge is called directly and nothing is waited for, so the checks up to
    // waitForDesignerTransitions() see the window while the entry transition is still running.
    window.designerBridge().designerViewAppearingAnimation(1);
    ASSERT_TRUE(window.isDesignerViewMode());
    EXPECT_TRUE(window.isEntryTransitionInDesigner());
    // Equal minimum and maximum sizes are how a Qt window is held at one size. Once the transition
    // is over, the maximum must differ from this size again.
    EXPECT_EQ(window.minimumSize(), size);
    EXPECT_EQ(window.maximumSize(), size);
    EXPECT_FALSE(window.isHandToolActive());
    EXPECT_EQ(window.lastActiveSpreadIndex(), 1);
    EXPECT_EQ(window.designerBridge().previousImageBrowserFrame(), browserFrame);
    // Fatal, since the stack is dereferenced on the next line. Entry pushes exactly one state for
    // the images and one for the album, and both stacks must be empty again after leaving.
    ASSERT_TRUE(project.document.imagesManager()->imagesManagerStack());
    EXPECT_EQ(project.document.imagesManager()->imagesManagerStack()->size(), 1);
    ASSERT_TRUE(project.document.albumManager()->albumManagerStack());
    EXPECT_EQ(project.document.albumManager()->albumManagerStack()->size(), 1);
    StandInDesignerArea *designer = project.designer;
    ASSERT_NE(designer, nullptr);
    // The designer's views are placed inside the window's existing areas: the canvas in the main
    // area, the control panel in the toolbar.
    EXPECT_EQ(designer->mainView()->parentWidget(), window.mainArea());
    EXPECT_EQ(designer->controlPanelView()->parentWidget(), static_cast<QWidget *>(window.toolbarView()));
    EXPECT_TRUE(designer->contextButton);
    EXPECT_TRUE(designer->browserButton);
    // The designer's picture of the spread and where it starts.
    EXPECT_FALSE(designer->proxyImage.isNull());
    EXPECT_FALSE(designer->spreadViewFrame.isEmpty());
    // The canvas ends up filling the main area above the browser: an area 800 high with a browser
    // of 200 would leave 600.
    EXPECT_EQ(designer->endMainFrame.height(),
              window.mainArea()->height() - browserFrame.height());

    // From here on the settled state is checked: the size lock is gone, the normal tools are
    // hidden and the focus has moved to the designer.
    ASSERT_TRUE(waitForDesignerTransitions(window));
    EXPECT_FALSE(window.isEntryTransitionInDesigner());
    EXPECT_NE(window.maximumSize(), size);
    EXPECT_TRUE(designer->scrollLimits);
    EXPECT_TRUE(window.mouseButton()->isHidden());
    EXPECT_TRUE(window.handButton()->isHidden());
    // The bound is the image cell's height but at most 150: a cell of 120 asks for at least 120, a
    // cell of 200 for only 150.
    EXPECT_GE(window.minBrowserHeight(), qMin(150.0, window.imageBrowserView()->getImageCellHeight()));
    // Compared as an optional, so a hint that was never considered, an empty value, fails just as
    // false does.
    EXPECT_EQ(window.designerBridge().wasDVHintShown(), std::optional<bool>(true));
    EXPECT_TRUE(project.designerCalls.contains(QStringLiteral("postProcessTransition")));
    // The designer covers the spreads and the timeline; the browser stays where it was.
    EXPECT_EQ(designer->mainView()->geometry().height(),
              window.splitSpreadsTimeline()->height());
    EXPECT_EQ(browser->geometry(), browserFrame);
    EXPECT_TRUE(window.isFirstResponderDesignerView());
    EXPECT_FALSE(window.isFirstResponderSpreadView());

    ASSERT_TRUE(project.leaveDesigner());
    EXPECT_EQ(designer, project.designer); // no second visit began
    // After leaving, the window no longer has a designer area, and the local designer pointer is
    // only compared, not dereferenced.
    EXPECT_EQ(window.designerArea(), nullptr);
    EXPECT_TRUE(window.isHandToolActive());
    EXPECT_FALSE(window.mouseButton()->isHidden());
    EXPECT_FALSE(window.handButton()->isHidden());
    // Back to the fixed 150, whatever the cell height made of the minimum during the visit.
    EXPECT_EQ(window.minBrowserHeight(), 150);
    EXPECT_EQ(window.windowTitle(), title);
    EXPECT_NE(window.maximumSize(), size);
    EXPECT_TRUE(project.document.imagesManager()->imagesManagerStack()->isEmpty());
    EXPECT_TRUE(project.document.albumManager()->albumManagerStack()->isEmpty());
    EXPECT_TRUE(window.isFirstResponderSpreadView());
    EXPECT_FALSE(window.isFirstResponderDesignerView());
    EXPECT_FALSE(window.isDesignerViewMode());
    // The designer hint is asked for once per window.
    ASSERT_TRUE(project.enterDesigner(0));
    EXPECT_EQ(window.designerBridge().wasDVHintShown(), std::optional<bool>(true));
    ASSERT_TRUE(project.leaveDesigner());
}

// A designer that refuses to close keeps everything as it is; entering twice, or while the
// picker is up, does nothing; Return on the canvas leaves.
TEST(DesignerBridgeEnteringTest, RefusedLeaveAndRepeatedEntryChangeNothing)
{
    DesignerProject project(customSpecification(), QStringLiteral("Landscape"));
    project.openWindow();
    FVProjectWindow &window = *project.window;
    ASSERT_TRUE(project.enterDesigner(2));
    StandInDesignerArea *designer = project.designer;
    // Makes the designer answer no when it is asked whether the way back is allowed.
    designer->allowLeaving = false;
    bool completed = false;
    // The completion block belongs to a finished leave, so after a refusal it must not have run.
    window.designerBridge().designerViewDisappearingAnimationWithComplitionBlock(
        [&completed] { completed = true; });
    EXPECT_TRUE(window.isDesignerViewMode());
    EXPECT_FALSE(window.isBackTransitionInDesigner());
    // The question comes before any saving, so a refused leave has not touched the template.
    EXPECT_FALSE(project.designerCalls.contains(QStringLiteral("performStepsToSaveTemplate")));
    EXPECT_FALSE(completed);

    // Asks for spread 0 while spread 2 is open. The request must be ignored: the same designer
    // area stays and its parameters still name spread 2.
    window.designerBridge().designerViewAppearingAnimation(0);
    EXPECT_EQ(project.designer, designer);
    EXPECT_EQ(designer->designerManager()->parameters().spreadElement,
              project.document.albumManager()->spreadsForCurrentPublishingDestination().at(2));

    designer->allowLeaving = true;
    // The canvas is made first responder before the key is sent, so that Return is handled as it
    // is for a user working in the designer.
    window.makeFirstResponder(designer->designerScrollView());
    QTest::keyClick(designer->designerScrollView(), Qt::Key_Return);
    EXPECT_TRUE(window.isBackTransitionInDesigner());
    ASSERT_TRUE(waitForDesignerTransitions(window));
    EXPECT_FALSE(window.isDesignerViewMode());
    const QStringList leaving{QStringLiteral("isBackTransitionAllowed"),
                              QStringLiteral("performStepsToSaveTemplate"),
                              QStringLiteral("storePalette"), QStringLiteral("beginBackTransition")};
    QStringList seen;
    // The recorded calls include others, such as the one made after a transition, so the list is
    // cut down to the four leaving steps before their order is compared.
    for (const QString &call : project.designerCalls)
        if (leaving.contains(call))
            seen.append(call);
    // The question appears twice, once for the refused attempt and once for Return. The remaining
    // steps appear once and in this order, which also shows that the refusal stopped right after
    // the question.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("isBackTransitionAllowed"),
                                 QStringLiteral("isBackTransitionAllowed"),
                                 QStringLiteral("performStepsToSaveTemplate"),
                                 QStringLiteral("storePalette"),
                                 QStringLiteral("beginBackTransition")}));
}

// Return on the ghost spread opens a new empty spread, added to the album once the entry has
// ended; leaving it empty removes it, and the album is as it was, without an undo step.
TEST(DesignerBridgeEnteringTest, ReturnOnTheGhostSpreadOpensAnEmptySpreadThatGoesWhenLeftEmpty)
{
    DesignerProject project(customSpecification(), QStringLiteral("Landscape"));
    project.openWindow();
    FVProjectWindow &window = *project.window;
    // The whole album is kept as bytes, so the comparison at the end catches leftovers that the
    // spread count alone would miss.
    const QByteArray before = project.albumArchive();
    const qint64 count = project.spreadCount();
    GhostSpreadView *ghost = project.panel->spreadsTable()->ghostSpreadView();
    ASSERT_NE(ghost, nullptr);
    ghost->setFocus();
    QTest::keyClick(ghost, Qt::Key_Return);
    ASSERT_TRUE(window.isDesignerViewMode());
    EXPECT_TRUE(window.designerBridge().isGhostSpreadOpenInDV());
    EXPECT_TRUE(window.isUserCustomiseGhostSpread());
    StandInDesignerArea *designer = project.designer;
    ASSERT_NE(designer, nullptr);
    // A reference and not a copy, so reading the spread element through it after the wait gives
    // the value the designer holds by then.
    const DVParameters &p = designer->designerManager()->parameters();
    EXPECT_TRUE(p.createdAsEmpty);
    EXPECT_TRUE(designer->designerManager()->designerLayout()->isEmpty());
    // During the transition the new spread exists for the designer only; the album's count must
    // not grow until the entry has ended.
    EXPECT_EQ(project.spreadCount(), count);
    ASSERT_TRUE(waitForDesignerTransitions(window));
    EXPECT_EQ(project.spreadCount(), count + 1);
    // Indexes start at zero, so the old count is the index of a spread appended at the end: with
    // three spreads before, the new one is number 3.
    EXPECT_EQ(p.spreadElement->index(), count);

    // Nothing was put on the spread, so leaving has to take it out of the album again.
    ASSERT_TRUE(project.leaveDesigner());
    EXPECT_EQ(project.spreadCount(), count);
    EXPECT_EQ(project.albumArchive(), before);
    // Adding and removing the empty spread must leave no undo step, or the user could undo
    // something that never visibly happened.
    EXPECT_FALSE(project.document.undoManager()->canUndo());
    EXPECT_FALSE(window.isUserCustomiseGhostSpread());
}

// A double click on a spread opens the designer on it; where the album company allows no
// designer, the company's notice shows (not a popover of another hint).
TEST(DesignerBridgeEnteringTest, DoubleClickOnASpreadOpensTheDesignerOrTheCompanysNotice)
{
    {
        // The inner block destroys the first project and its window before the second one is
        // opened.
        DesignerProject project(customSpecification(), QStringLiteral("Landscape"));
        project.openWindow();
        SpreadView *cell = qobject_cast<SpreadView *>(project.panel->spreadsTable()->cellAtIndex(1));
        ASSERT_NE(cell, nullptr);
        // The click goes to the content view inside the cell, and without a given position QTest
        // aims at the widget's centre.
        QTest::mouseDClick(cell->contentView(), Qt::LeftButton);
        ASSERT_TRUE(project.window->isDesignerViewMode());
        ASSERT_NE(project.designer, nullptr);
        EXPECT_EQ(project.designer->designerManager()->parameters().spreadElement->index(), 1);
        ASSERT_TRUE(waitForDesignerTransitions(*project.window));
        EXPECT_TRUE(project.leaveDesigner());
    }
    ShippedCatalogue catalogue;
    const QVariantMap matted = catalogueSpecification(
        catalogue, "Harbor & Finch Bindery", "Matted Album - Classic Mats", {12, 12}, "Ivory Mats",
        "s");
    DesignerProject project(matted, QStringLiteral("Square"));
    project.openWindow();
    // Created once the window is open and before the double click, so the expected count of one
    // covers the click alone.
    RecordingAlertService alerts;
    SpreadView *cell = qobject_cast<SpreadView *>(project.panel->spreadsTable()->cellAtIndex(1));
    ASSERT_NE(cell, nullptr);
    QTest::mouseDClick(cell->contentView(), Qt::LeftButton);
    EXPECT_FALSE(project.window->isDesignerViewMode());
    // Fatal, because first() must not be called on an empty list.
    ASSERT_EQ(alerts.alerts.size(), 1);
    EXPECT_EQ(alerts.alerts.first().messageText,
              AlbumSpecification(project.document.albumManager()->specificationsOptions())
                  .createTitleForCompanyHints());
    // The placeholder is filled with nothing and the surrounding space trimmed, which leaves the
    // fixed beginning of the message. Comparing only the start allows for whatever the notice puts
    // after it.
    EXPECT_TRUE(alerts.alerts.first().informativeText.startsWith(
        localized("PopupHintDesignerViewDisallow").arg(QString()).trimmed()));
    EXPECT_TRUE(project.window->hints().hintsPopupViewControllers().isEmpty());
    // Return in the list asks the same.
    project.window->makeFirstResponder(project.panel->spreadsTable());
    // The keyboard route must meet the same refusal. The recorder is not cleared in between, so
    // the count goes from one to two and the designer still stays closed.
    QTest::keyClick(project.panel->spreadsTable(), Qt::Key_Return);
    EXPECT_EQ(alerts.alerts.size(), 2);
    EXPECT_FALSE(project.window->isDesignerViewMode());
}
