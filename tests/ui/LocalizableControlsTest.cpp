/*
 * Checks that controls swap the text they were built with for a translation when awakeFromNib
 * runs. Each test sets a key first and then wakes the control, because setting the key alone
 * changes nothing. A key that is empty or not in the string table leaves the original text in
 * place, so a missing translation never shows up as a raw key. Expected texts come from
 * LocalizedStrings itself, which keeps the tests independent of the wording and language.
 */
#include <ui/controls/LocalizableBox.h>
#include <ui/controls/LocalizableButton.h>
#include <ui/controls/LocalizableButtonCell.h>
#include <ui/controls/LocalizableMenu.h>
#include <ui/controls/LocalizableMenuItem.h>
#include <ui/controls/LocalizableTextFiled.h>
#include <ui/controls/LocalizedTabViewItem.h>

#include <foundation/LocalizedStrings.h>

#include <QTabWidget>

#include <gtest/gtest.h>

namespace {
// A key the shipped string table translates, and one it does not know.
const QString kKnown = QStringLiteral("OkPopupAlertButton");
const QString kUnknown = QStringLiteral("NoSuchKeyInTheTable");
} // namespace

TEST(LocalizableControlsTest, ButtonTitleIsTranslatedAndToolTipKeptWithoutKey)
{
    const QString ok = LocalizedStrings::text(kKnown);
    // Stops the test if the table does not translate the key, since the comparisons below would
    // then prove nothing.
    ASSERT_NE(ok, kKnown);
    LocalizableButton button(QStringLiteral("Interface title"));
    button.setToolTip(QStringLiteral("Interface tip"));
    button.setLocalizableString(kKnown);
    button.awakeFromNib();
    EXPECT_EQ(button.text(), ok);
    EXPECT_EQ(button.toolTip(), QStringLiteral("Interface tip"));

    LocalizableButton both(QStringLiteral("Interface title"));
    // Title and tool tip have separate keys, and a miss on one must not block the other.
    both.setLocalizableString(kUnknown);
    both.setLocalizableToolTipString(kKnown);
    both.awakeFromNib();
    EXPECT_EQ(both.text(), QStringLiteral("Interface title")) << "a missing key keeps the text";
    EXPECT_EQ(both.toolTip(), ok);
}

TEST(LocalizableControlsTest, EveryClassReplacesItsTextOnlyForATranslatedKey)
{
    const QString ok = LocalizedStrings::text(kKnown);
    const QString original = QStringLiteral("Interface text");
    for (const QString &key : {kKnown, kUnknown, QString()}) {
        SCOPED_TRACE(key.toStdString());
        const QString expected = key == kKnown ? ok : original;

        LocalizableButtonCell cell(original);
        cell.setLocalizableString(key);
        cell.awakeFromNib();
        EXPECT_EQ(cell.text(), expected);

        LocalizableMenuItem item(original);
        item.setLocalizableString(key);
        item.awakeFromNib();
        EXPECT_EQ(item.text(), expected);

        LocalizableMenu menu(original);
        menu.setLocalizableString(key);
        menu.awakeFromNib();
        EXPECT_EQ(menu.title(), expected);

        LocalizableTextFiled field(original);
        field.setLocalizableString(key);
        field.awakeFromNib();
        EXPECT_EQ(field.text(), expected);

        LocalizableBox box(original);
        box.setLocalizableString(key);
        box.awakeFromNib();
        EXPECT_EQ(box.title(), expected);

        QTabWidget tabs;
        auto *page = new LocalizedTabViewItem;
        // The tab widget holds the title, so the page has to be added before it wakes. Adding it
        // also hands ownership to the tab widget.
        tabs.addTab(page, original);
        page->setLocalizableString(key);
        page->awakeFromNib();
        EXPECT_EQ(tabs.tabText(0), expected);
        EXPECT_EQ(page->label(), expected);
    }
}

TEST(LocalizableControlsTest, ObjectMadeInCodeIsNeverLocalised)
{
    LocalizableTextFiled field(QStringLiteral("Code text"));
    field.setLocalizableString(kKnown);
    // awakeFromNib is not called here, so the known key has no effect.
    EXPECT_EQ(field.text(), QStringLiteral("Code text"));
}
