// The add-library dialog with real controls: the kinds, the checks and the library it fills.
#include <RecordingAlertService.h>

#include <app/AddLibraryWindowController.h>
#include <templates/TemplateLibrary.h>
#include <ui/controls/CustomRadioButton.h>

#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace AddLibraryWindowControllerTestLocal {

// Keeps the dialog's answers in the order they arrive. The tests compare the whole list, so a
// second or unexpected call fails as surely as a missing one.
class RecordingLibraryDelegate final : public AddLibraryWindowControllerDelegate
{
public:
    void addLibraryWindowShouldEndWithOK(AddLibraryWindowController *) override { calls << "ok"; }
    void addLibraryWindowShouldEndWithCancel(AddLibraryWindowController *) override
    {
        calls << "cancel";
    }
    QStringList calls;
};

enum class Kind { Tablet, Print };
// AsChosenByPrint means that no page button is pressed, so the page shape is whatever choosing the
// print kind has selected.
enum class Page { AsChosenByPrint, Vertical, Square, Horizontal };

// One run of the dialog: what is entered, then what is expected. When a refusal is given, the
// orientation and page size are not looked at, because no library exists then.
struct LibraryCase
{
    const char *name;
    const char *libraryName;
    Kind kind;
    Page page;
    const char *width;
    const char *height;
    const char *refusal; // empty: accepted
    qint32 orientation;
    float pageWidth;
    float pageHeight;
};

// GoogleTest finds this function by the namespace of its argument, so it has to stay beside
// LibraryCase. Without it a failing case would be shown as raw bytes instead of by name.
void PrintTo(const LibraryCase &c, std::ostream *os)
{
    *os << c.name;
}

class AddLibraryCaseTest : public ::testing::TestWithParam<LibraryCase>
{
};

} // namespace AddLibraryWindowControllerTestLocal

using namespace AddLibraryWindowControllerTestLocal;

TEST_P(AddLibraryCaseTest, ChecksAndFillsTheLibrary)
{
    const LibraryCase &c = GetParam();
    RecordingAlertService alerts;
    RecordingLibraryDelegate delegate;
    AddLibraryWindowController dialog;
    dialog.setDelegate(&delegate);
    // The controls are filled only after window() has been called, since that call builds the
    // dialog.
    dialog.window();
    dialog.txtNewName()->setText(QString::fromUtf8(c.libraryName));
    // The kind comes before the page shape, because the page buttons are enabled only for print.
    // Choosing print also selects a shape of its own, which would replace one picked earlier.
    if (c.kind == Kind::Print)
        dialog.customButtonDidClick(dialog.btnOrientationPrint());
    if (c.page == Page::Vertical)
        dialog.customButtonDidClick(dialog.btnPageVertical());
    else if (c.page == Page::Square)
        dialog.customButtonDidClick(dialog.btnPageSquare());
    else if (c.page == Page::Horizontal)
        dialog.customButtonDidClick(dialog.btnPageHorizontal());
    dialog.txtPrintWidth()->setText(QString::fromLatin1(c.width));
    dialog.txtPrintHeight()->setText(QString::fromLatin1(c.height));
    dialog.customButtonDidClick(dialog.btnOK());

    const QString refusal = QString::fromLatin1(c.refusal);
    // A refused entry gives one alert and nothing else: no library is left behind and the delegate
    // hears nothing, so the user can correct the fields and press OK again.
    if (!refusal.isEmpty()) {
        ASSERT_EQ(alerts.alerts.size(), 1);
        EXPECT_EQ(alerts.alerts[0].messageText, refusal);
        EXPECT_EQ(alerts.alerts[0].buttonTitles, QStringList{"OK"});
        EXPECT_TRUE(alerts.alerts[0].informativeText.isEmpty());
        EXPECT_EQ(dialog.library(), nullptr);
        EXPECT_TRUE(delegate.calls.isEmpty());
        return;
    }
    EXPECT_TRUE(alerts.alerts.isEmpty());
    EXPECT_EQ(delegate.calls, QStringList{"ok"});
    ASSERT_NE(dialog.library(), nullptr);
    EXPECT_TRUE(dialog.library()->isUsers());
    EXPECT_EQ(dialog.library()->name(), QString::fromUtf8(c.libraryName));
    EXPECT_EQ(dialog.library()->pageOrientation(), c.orientation);
    // The sizes are compared exactly as floats. That works because whole numbers and 40.5 have
    // exact binary forms; a size such as 40.1 would need the same narrowing on both sides.
    EXPECT_EQ(dialog.library()->pageWidth(), c.pageWidth);
    EXPECT_EQ(dialog.library()->pageHeight(), c.pageHeight);
}

// Tablet ignores the typed 20 by 30 and always gives 512 by 768 with orientation 0; vertical,
// square and horizontal give 1, 2 and 3. The comparisons are strict, so 30 by 30 is refused as
// vertical and accepted only as square. Text that is not a number, such as "tall", is refused like
// a size that is not above 0. Print without a page choice accepts 40 by 30 as horizontal, which
// shows the shape it selects.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddLibraryCaseTest,
    ::testing::Values(
        LibraryCase{"empty name", "", Kind::Tablet, Page::AsChosenByPrint, "", "",
                    "Please enter valid name!", 0, 0, 0},
        LibraryCase{"tablet", "My tablet", Kind::Tablet, Page::AsChosenByPrint, "20", "30", "", 0,
                    512, 768},
        LibraryCase{"vertical", "Portraits", Kind::Print, Page::Vertical, "20", "30", "", 1, 20,
                    30},
        LibraryCase{"vertical but square", "P", Kind::Print, Page::Vertical, "30", "30",
                    "For vertical layout page height should be bigger than width", 0, 0, 0},
        LibraryCase{"square", "Squares", Kind::Print, Page::Square, "30", "30", "", 2, 30, 30},
        LibraryCase{"square but not", "S", Kind::Print, Page::Square, "30", "31",
                    "For vertical layout page height should be equal to width", 0, 0, 0},
        LibraryCase{"horizontal", "Wide", Kind::Print, Page::Horizontal, "40.5", "30", "", 3, 40.5f,
                    30},
        LibraryCase{"horizontal but tall", "W", Kind::Print, Page::Horizontal, "30", "40",
                    "For vertical layout page width should be bigger than height", 0, 0, 0},
        LibraryCase{"print as chosen is horizontal", "Default print", Kind::Print,
                    Page::AsChosenByPrint, "40", "30", "", 3, 40, 30},
        LibraryCase{"negative width", "N", Kind::Print, Page::Vertical, "-5", "30",
                    "Page width should be more than 0.", 0, 0, 0},
        LibraryCase{"no number", "N", Kind::Print, Page::Vertical, "20", "tall",
                    "Page height should be more than 0.", 0, 0, 0}));

TEST(AddLibraryWindowControllerTest, KindsEnableTheirControls)
{
    AddLibraryWindowController dialog;
    dialog.window();
    EXPECT_EQ(dialog.btnOrientationIPad()->state(), 1) << "opens with the tablet kind";
    EXPECT_FALSE(dialog.txtPrintWidth()->isEnabled());
    EXPECT_FALSE(dialog.btnPageSquare()->isEnabled());

    // A click on the print area chooses print like its button.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers the press before it returns, so the states can be checked at once without
    // running an event loop. The two kinds exclude each other, so choosing print has to clear the
    // tablet button.
    QCoreApplication::sendEvent(dialog.printView(), &press);
    EXPECT_EQ(dialog.btnOrientationPrint()->state(), 1);
    EXPECT_EQ(dialog.btnOrientationIPad()->state(), 0);
    EXPECT_TRUE(dialog.txtPrintWidth()->isEnabled());
    EXPECT_TRUE(dialog.btnPageSquare()->isEnabled());

    // Back to tablet: the fixed size whatever the fields hold.
    RecordingAlertService alerts;
    dialog.txtNewName()->setText(QStringLiteral("Back"));
    // A width of -3 would be refused for print. It is left in the field to show that the tablet
    // kind does not check the sizes at all.
    dialog.txtPrintWidth()->setText(QStringLiteral("-3"));
    dialog.newLibraryOrientationViewDidClick(dialog.ipadView());
    // Going back to tablet also clears the page choice, so no print shape stays selected behind
    // disabled buttons.
    EXPECT_EQ(dialog.btnPageVertical()->state(), 0);
    // updateLibrary does the checking and filling without the OK button and returns false on a
    // refusal. The assertion matters because the lines below use the library it creates.
    ASSERT_TRUE(dialog.updateLibrary());
    EXPECT_EQ(dialog.library()->pageWidth(), 512.0f);
    EXPECT_EQ(dialog.library()->pageHeight(), 768.0f);

    // A supplied library is filled, and Cancel forgets it.
    auto supplied = std::make_shared<TemplateLibrary>();
    // A library set beforehand is filled in place and not replaced: the dialog must return the
    // same pointer, and the caller sees the new name through its own.
    dialog.setLibrary(supplied);
    ASSERT_TRUE(dialog.updateLibrary());
    EXPECT_EQ(dialog.library(), supplied);
    EXPECT_EQ(supplied->name(), QStringLiteral("Back"));
    RecordingLibraryDelegate delegate;
    dialog.setDelegate(&delegate);
    dialog.customButtonDidClick(dialog.btnCancel());
    // Cancel drops only the dialog's pointer. The supplied library lives on through the caller's
    // pointer.
    EXPECT_EQ(dialog.library(), nullptr);
    EXPECT_EQ(delegate.calls, QStringList{"cancel"});
}
