// The preferences window on a private settings store, with real widgets and real cache files.
#include "AppTestSupport.h"

#include <RecordingAlertService.h>

#include <app/SettingsWindowController.h>
#include <ui/controls/LocalizableTextFiled.h>
#include <ui/controls/Popover.h>

#include <foundation/BrandedBuildManager.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <foundation/PathsManager.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPropertyAnimation>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives the preferences window through its controller, with file choosers and alerts replaced so
// that no dialog waits for a person. The constructor stores known defaults before it makes the
// controller, and a test that needs others sets them before its first call of window. Both
// choosers note where they were asked to start and answer with chosen. Alerts are answered from
// alerts.responses, which is filled before the step that raises one. Tests compare the widgets
// with DefaultsCenter, since the two differ while a field holds text that was refused.
struct Preferences
{
    Preferences()
    {
        DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
        defaults.setJPEGOutputQuality(90);
        defaults.setImageScaleFactorThreshold(150);
        SettingsWindowController::Services services;
        // The lambda captures this, so the fixture must stay where it was made. It reads chosen at
        // the time of the call, which lets a test set the answer later.
        services.chooseFolder = [this](QWidget *, const QString &start) {
            askedFrom << start;
            return chosen;
        };
        services.chooseApplication = [this](QWidget *, const QString &start) {
            askedFrom << start;
            return chosen;
        };
        controller = std::make_unique<SettingsWindowController>(services);
    }

    // Stands in for a user typing. setText does not announce the start of an edit, so the
    // controller is told by hand, and before the text changes: the values to which Discard returns
    // are those from this moment.
    void type(QLineEdit *field, const QString &text)
    {
        controller->controlTextDidBeginEditing();
        field->setText(text);
    }

    // The first member, so the private store exists before the constructor writes its defaults,
    // and it goes away last. The controller is the last member and is destroyed while the objects
    // its callbacks use are still there.
    ScopedAppHome home;
    RecordingAlertService alerts;
    QString chosen;
    QStringList askedFrom;
    std::unique_ptr<SettingsWindowController> controller;
};

} // namespace

TEST(SettingsWindowControllerTest, TabsAndWindowHeight)
{
    Preferences preferences;
    QWidget *window = preferences.controller->window();
    QTabWidget *tabs = preferences.controller->tabView();
    EXPECT_EQ(tabs->count(), 6) << "the seventh tab is dropped";
    EXPECT_EQ(window->windowTitle(), LocalizedStrings::text("SettingsWindowPreferences"));
    window->move(100, 120);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Read only after the window is exposed, since a window manager may still shift it while it
    // appears.
    const int top = window->geometry().top();

    // Six tabs make 0 to 5 the valid range. An index on either side of it ends on tab 0.
    preferences.controller->openSettingsTabAtIndex(9);
    EXPECT_EQ(tabs->currentIndex(), 0);
    preferences.controller->openSettingsTabAtIndex(-1);
    EXPECT_EQ(tabs->currentIndex(), 0);
    preferences.controller->openSettingsTabAtIndex(2);
    EXPECT_EQ(tabs->currentIndex(), 2);
    EXPECT_EQ(window->geometry().top(), top) << "the top edge stays";
    // The height on tab 2 is the measure for all the tabs in the loop below.
    const int inspectorHeight = window->height();
    for (int tab = 0; tab < tabs->count(); ++tab) {
        preferences.controller->openSettingsTabAtIndex(tab);
        // Past the height animation, which deletes itself when it ends.
        ASSERT_TRUE(QTest::qWaitFor(
            [window] { return window->findChildren<QPropertyAnimation *>().isEmpty(); }, 2000));
        EXPECT_EQ(window->geometry().top(), top) << tab;
        EXPECT_EQ(window->height(), inspectorHeight) << "one height for every tab: " << tab;
    }
    // Escape closes the window, as its Close button does.
    window->activateWindow();
    // Key handling such as shortcuts depends on the window being active, so the key is sent only
    // after that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([window] { return !window->isVisible(); }, 2000));
    window->hide();
}

TEST(SettingsWindowControllerTest, ClosingIsRefusedWhileANumberIsUnreadable)
{
    Preferences preferences;
    QWidget *window = preferences.controller->window();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Starts away from the field's tab, so that index 3 below shows that the refusal brought its
    // tab to the front.
    preferences.controller->openSettingsTabAtIndex(0);
    // The scaling-threshold formatter refuses a value below its minimum.
    preferences.controller->scalingThresholdTextField()->setText(QStringLiteral("5%"));
    // The answer has to be ready before closing is tried, because the alert comes up inside that
    // call. The first button keeps the text for correction.
    preferences.alerts.responses = {AlertResponse{AlertFirstButtonReturn}};
    preferences.controller->closeButtonSelected();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(preferences.controller->tabView()->currentIndex(), 3);
    ASSERT_EQ(preferences.alerts.alerts.size(), 1);
    const AlertRequest &alert = preferences.alerts.alerts[0];
    // The message quotes the text as typed, percent sign included, and the second text names the
    // accepted range. The 5 lies below its lower end of 100.
    EXPECT_EQ(alert.messageText, LocalizedStrings::text("TooSmallValue").arg("5%"));
    EXPECT_EQ(alert.informativeText,
              LocalizedStrings::text("InvalidScalingThresholdValue").arg(100).arg(1000));
    EXPECT_EQ(alert.buttonTitles, (QStringList{LocalizedStrings::text("OkPopupAlertButton"),
                                               LocalizedStrings::text("DiscardChangesText")}));
    EXPECT_EQ(alert.parentWindow, window) << "a sheet of the preferences";
    EXPECT_EQ(preferences.controller->scalingThresholdTextField()->text(), QStringLiteral("5%"))
        << "the field keeps the text";

    // The window's own close button is refused the same way.
    window->close();
    EXPECT_TRUE(window->isVisible());

    // 200 lies within 100 to 1000, so the same close now goes through.
    preferences.controller->scalingThresholdTextField()->setText(QStringLiteral("200%"));
    window->close();
    EXPECT_FALSE(window->isVisible());
}

TEST(SettingsWindowControllerTest, RejectionMessagesAndDiscardingChanges)
{
    Preferences preferences;
    // Called for its effect, not its result: the fields are used only after the window has been
    // asked for.
    preferences.controller->window();
    QLineEdit *quality = preferences.controller->outputJPEGQualityTextField();
    EXPECT_EQ(quality->text(), QStringLiteral("90"));

    // Text that is no number has no message of its own and is reported as too small, just as 1 is.
    const struct
    {
        const char *text;
        const char *messageKey;
    } cases[] = {{"250", "TooLargeValue"}, {"1", "TooSmallValue"}, {"abc", "TooSmallValue"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Cleared in each round, so that a size of 1 means one alert for this text.
        preferences.alerts.alerts.clear();
        preferences.alerts.responses = {AlertResponse{AlertFirstButtonReturn}};
        preferences.type(quality, QString::fromLatin1(c.text));
        EXPECT_FALSE(preferences.controller->isValidOutputJPEGQuality());
        ASSERT_EQ(preferences.alerts.alerts.size(), 1);
        EXPECT_EQ(preferences.alerts.alerts[0].messageText,
                  LocalizedStrings::text(QString::fromLatin1(c.messageKey)).arg(c.text));
        EXPECT_EQ(preferences.alerts.alerts[0].informativeText,
                  LocalizedStrings::text("InvalidJPEGOutputQualityValue"));
    }

    // A value the formatter takes is stored; Discard then restores the values from when the
    // editing began.
    preferences.type(quality, QStringLiteral("75"));
    // setText does not emit editingFinished, and the value is stored on that signal.
    Q_EMIT quality->editingFinished();
    EXPECT_FLOAT_EQ(DefaultsCenter::sharedInstance().JPEGOutputQuality(), 75.0f);
    preferences.type(quality, QStringLiteral("500"));
    // Changes the store after the edit began with 75 in it. A Discard that merely reloaded the
    // field would show 60; both the store and the field have to return to 75.
    DefaultsCenter::sharedInstance().setJPEGOutputQuality(60);
    preferences.alerts.responses = {AlertResponse{AlertSecondButtonReturn}};
    // The answer is false for this call even though Discard restores a valid value. Only the next
    // check, windowShouldClose, passes.
    EXPECT_FALSE(preferences.controller->isValidOutputJPEGQuality());
    EXPECT_FLOAT_EQ(DefaultsCenter::sharedInstance().JPEGOutputQuality(), 75.0f);
    EXPECT_EQ(quality->text(), QStringLiteral("75"));
    EXPECT_TRUE(preferences.controller->windowShouldClose());
}

TEST(SettingsWindowControllerTest, CacheSizeInWholeDecimalMegabytes)
{
    // Sizes are rounded down to whole units of 1,000,000 bytes: 1,999,999 gives 1, and 999,999
    // gives 0.
    EXPECT_EQ(SettingsWindowController::cacheSizeText(1999999),
              LocalizedStrings::text("CachedImagesUsingSpace").arg(1));
    EXPECT_EQ(SettingsWindowController::cacheSizeText(999999),
              LocalizedStrings::text("CachedImagesUsingSpace").arg(0));

    Preferences preferences;
    const QString cache = PathsManager::sharedManager().pathCachedProjectResources();
    QDir().mkpath(cache);
    QFile image(QDir(cache).filePath(QStringLiteral("cached.jpg")));
    ASSERT_TRUE(image.open(QIODevice::WriteOnly));
    image.write(QByteArray(2500000, 'x'));
    // Closing flushes the buffered bytes, so the full 2,500,000 are on disk before the folder is
    // measured. Rounded down, they show as 2.
    image.close();
    preferences.controller->window();
    preferences.controller->updateState();
    EXPECT_EQ(preferences.controller->cachedImagesSpaceUsingTextField()->text(),
              LocalizedStrings::text("CachedImagesUsingSpace").arg(2));
    // Deleting has to refresh the label by itself, as updateState is not called again before the
    // check.
    preferences.controller->deleteCachedImagesButtonSelected();
    EXPECT_FALSE(image.exists());
    EXPECT_EQ(preferences.controller->cachedImagesSpaceUsingTextField()->text(),
              LocalizedStrings::text("CachedImagesUsingSpace").arg(0));
}

TEST(SettingsWindowControllerTest, FolderAndApplicationChoosers)
{
    Preferences preferences;
    DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
    defaults.setDefaultProjectDirectory(QStringLiteral("/srv/albums"));
    defaults.setAdobePhotoshopAppPath(QStringLiteral("/usr/bin/gimp"));
    // Starts from false, so that a true further down can only come from a choice made in this
    // test.
    defaults.setUserManuallySetPhotoshopLocation(false);
    preferences.controller->window();

    // An empty answer is a cancelled dialog: the stored folder stays, but the chooser must still
    // have been opened at that folder.
    preferences.chosen.clear();
    preferences.controller->chooseDefaultProjectDirectoryButtonSelected();
    EXPECT_EQ(defaults.defaultProjectDirectory(), QStringLiteral("/srv/albums")) << "cancelled";
    EXPECT_EQ(preferences.askedFrom.last(), QStringLiteral("/srv/albums"));
    preferences.chosen = preferences.home.path();
    preferences.controller->chooseDefaultProjectDirectoryButtonSelected();
    EXPECT_EQ(defaults.defaultProjectDirectory(), preferences.home.path());
    EXPECT_EQ(preferences.controller->defaultProjectDirectoryLabel()->text(),
              preferences.home.path());

    // Choosing the path that is already stored does not count as a choice by the user. Only a
    // different path, as further down, sets the flag and replaces the stored one.
    preferences.chosen = QStringLiteral("/usr/bin/gimp");
    preferences.controller->choosePhotoshopDirectoryButtonSelected();
    EXPECT_FALSE(defaults.userManuallySetPhotoshopLocation()) << "the same application again";
    preferences.chosen = QStringLiteral("/usr/bin/krita");
    preferences.controller->choosePhotoshopDirectoryButtonSelected();
    EXPECT_TRUE(defaults.userManuallySetPhotoshopLocation());
    EXPECT_EQ(defaults.adobePhotoshopAppPath(), QStringLiteral("/usr/bin/krita"));
}

TEST(SettingsWindowControllerTest, ExifFieldListIsStoredWhenTheWindowCloses)
{
    Preferences preferences;
    // Set before the window is asked for, as the list is filled from this setting.
    DefaultsCenter::sharedInstance().setImageInspectorEXIFFields(QVariantList{
        QVariantMap{{"fieldName", "Make"}, {"displayName", "EXIFFieldMake"}, {"checked", true}},
        QVariantMap{{"fieldName", "Model"}, {"displayName", "EXIFFieldModel"}, {"checked", true}},
    });
    QWidget *window = preferences.controller->window();
    QListWidget *list = preferences.controller->exifFieldsTableView();
    ASSERT_EQ(list->count(), 2);
    // The list shows the translated name, while the setting holds its key.
    EXPECT_EQ(list->item(0)->text(), LocalizedStrings::text("EXIFFieldMake"));
    window->show();
    list->item(1)->setCheckState(Qt::Unchecked);
    // takeItem hands the item over and insertItem takes it back, so nothing leaks. Model is
    // unchecked at row 1 and then moved to row 0, which makes the order to be stored Model, Make.
    list->insertItem(0, list->takeItem(1));
    preferences.controller->closeButtonSelected();
    EXPECT_FALSE(window->isVisible());
    const QVariantList stored = DefaultsCenter::sharedInstance().imageInspectorEXIFFields();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].toMap().value("fieldName"), QVariant("Model"));
    // The key has to come back from the list, not the translated text the item displays.
    EXPECT_EQ(stored[0].toMap().value("displayName"), QVariant("EXIFFieldModel"));
    EXPECT_EQ(stored[0].toMap().value("checked"), QVariant(false));
    EXPECT_EQ(stored[1].toMap().value("fieldName"), QVariant("Make"));
}

TEST(SettingsWindowControllerTest, LabelsAndHelpPicture)
{
    Preferences preferences;
    preferences.controller->window();
    EXPECT_TRUE(preferences.controller->sendUserDataCheckButton()->text().contains(
        BrandedBuildManager::shortAppName()));
    EXPECT_FALSE(preferences.controller->optionKeyTitleTextField()->text().isEmpty());
    // The check box writes its setting as the user changes it.
    QCheckBox *legacy = preferences.controller->legasyCheckButton();
    // Reads the value first and later checks only that it changed, so the test holds for either
    // default.
    const bool before = DefaultsCenter::sharedInstance().enabledLagacyProofingOutput();
    // click emits clicked, as a user's press does; setChecked would not.
    legacy->click();
    EXPECT_NE(DefaultsCenter::sharedInstance().enabledLagacyProofingOutput(), before);

    preferences.controller->openSettingsTabAtIndex(3);
    preferences.controller->window()->show();
    // The button is found by its object name, which is also the last part of the picture's name.
    auto *help = preferences.controller->window()->findChild<QAbstractButton *>(
        QStringLiteral("scaling_threshold"));
    // findChild returns null when nothing matches, and the test has to stop before the button is
    // used.
    ASSERT_NE(help, nullptr);
    preferences.controller->helpButtonSelected(help);
    EXPECT_TRUE(preferences.controller->hintPopover()->isShown());
    EXPECT_FALSE(preferences.controller->hintImageView()->pixmap().isNull())
        << "the picture preferences_hint_scaling_threshold";
    // The hint is closed before the window it belongs to is hidden.
    preferences.controller->hintPopover()->performClose();
    preferences.controller->window()->hide();
}
