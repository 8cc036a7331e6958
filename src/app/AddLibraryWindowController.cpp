/*
 * Runs the dialog that collects a name, a kind and a page size for a new template library. The
 * window is built on first use and opens in tablet mode; clicks on buttons and on the two kind
 * areas arrive through delegate callbacks and only switch radio states and enabled fields. Nothing
 * reaches the library until OK, when updateLibrary() reads the widgets, refuses bad input with an
 * alert, and otherwise fills m_library before the delegate is told. Cancel drops the library first
 * and then tells the delegate.
 */
#include "AddLibraryWindowController.h"

#include <templates/TemplateLibrary.h>
#include <ui/controls/CustomRadioButton.h>

#include <foundation/AlertService.h>
#include <foundation/LocalizedStrings.h>

#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Gives a button its colours for each state; up, hover and font vary by caller, while the disabled
// and selected colours are shared, so a radio that is on looks the same throughout the dialog.
void styleButton(CustomButton *button, const QColor &up, const QColor &hover, const QColor &font)
{
    button->customInit();
    button->colorNormalUp = up;
    button->colorHoverUp = hover;
    button->colorNormalDown = hover.darker(110);
    button->colorHoverDown = hover.darker(110);
    button->colorDisabledUp = QColor(0xee, 0xf0, 0xf2);
    button->colorDisabledDown = button->colorDisabledUp;
    button->colorSelectedUp = QColor(0x2d, 0x79, 0xc9);
    button->colorSelectedDown = QColor(0x25, 0x66, 0xaa);
    button->colorSelectedHoverUp = QColor(0x3a, 0x8e, 0xe6);
    button->colorSelectedHoverDown = QColor(0x25, 0x66, 0xaa);
    button->setColorFont(font);
    button->setRadiusX(5);
    button->setRadiusY(5);
    button->setFontSize(12);
}

CustomRadioButton *makeRadio(QWidget *parent, const char *name, const char *titleKey)
{
    auto *radio = new CustomRadioButton(parent);
    radio->setObjectName(QLatin1String(name));
    radio->setTitle(LocalizedStrings::text(titleKey));
    radio->setMinimumSize(96, 26);
    return radio;
}

QLineEdit *makeSizeField(QWidget *parent, const char *name)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setFixedWidth(80);
    return field;
}

NewLibraryOrientationView *makeKindArea(QWidget *parent, const char *name)
{
    auto *area = new NewLibraryOrientationView(parent);
    area->setObjectName(QLatin1String(name));
    area->setFrameShape(QFrame::StyledPanel);
    area->setStyleSheet(QStringLiteral("NewLibraryOrientationView { background: #f7f8fa; border: "
                                       "1px solid #dde2e7; border-radius: 8px; }"));
    return area;
}

/// The text as a number as the dialog reads it: what is no number reads as 0.
float numberValue(const QLineEdit *field)
{
    // toFloat() reads the C locale whatever the user's settings: " 21.5 " gives 21.5 after
    // trimming, but "21,5" fails and becomes 0, which updateLibrary() then refuses as a size.
    bool ok = false;
    const float value = field->text().trimmed().toFloat(&ok);
    return ok ? value : 0.0f;
}

} // namespace

AddLibraryWindowController::AddLibraryWindowController(QObject *parent)
    : QObject(parent)
{
}

AddLibraryWindowController::~AddLibraryWindowController() = default;

// Builds the widgets on first call. Methods that touch them call this first when they may run
// before the dialog has been shown.
QWidget *AddLibraryWindowController::window()
{
    if (!m_window)
        windowDidLoad();
    return m_window.get();
}

// Creates the widgets and their layouts, then hands over to customInit() for colours, delegates
// and the starting mode. The window owns everything made here through Qt parenting, so the member
// pointers stay valid only as long as m_window does.
void AddLibraryWindowController::windowDidLoad()
{
    // Assigned before anything else because customInit() ends in onBtnOrientationIPad(), which
    // calls window(); with m_window still null that would start building again.
    m_window = std::make_unique<QWidget>(nullptr, Qt::Dialog | Qt::WindowTitleHint
                                                      | Qt::WindowCloseButtonHint);
    m_window->setObjectName(QStringLiteral("AddLibraryWindow"));
    m_window->setWindowTitle(LocalizedStrings::text("AddLibraryWindowTitle"));
    m_window->setStyleSheet(QStringLiteral("QWidget#AddLibraryWindow { background: white; }"));

    auto *nameLabel = new QLabel(LocalizedStrings::text("AddLibraryName"), m_window.get());
    m_txtNewName = new QLineEdit(m_window.get());
    m_txtNewName->setObjectName(QStringLiteral("txtNewName"));
    m_txtNewName->setPlaceholderText(LocalizedStrings::text("AddLibraryNamePlaceholder"));

    m_ipadView = makeKindArea(m_window.get(), "ipadView");
    m_btnOrientationIPad = makeRadio(m_ipadView, "btnOrientationIPad", "AddLibraryKindTablet");
    auto *ipadNote = new QLabel(LocalizedStrings::text("AddLibraryKindTabletNote"), m_ipadView);
    ipadNote->setWordWrap(true);
    ipadNote->setStyleSheet(QStringLiteral("color: #5c6773;"));
    auto *ipadLayout = new QVBoxLayout(m_ipadView);
    ipadLayout->setContentsMargins(14, 12, 14, 12);
    ipadLayout->addWidget(m_btnOrientationIPad, 0, Qt::AlignLeft);
    ipadLayout->addWidget(ipadNote);
    ipadLayout->addStretch(1);

    m_printView = makeKindArea(m_window.get(), "printView");
    m_btnOrientationPrint = makeRadio(m_printView, "btnOrientationPrint", "AddLibraryKindPrint");
    m_btnPageVertical = makeRadio(m_printView, "btnPageVertical", "AddLibraryPageVertical");
    m_btnPageSquare = makeRadio(m_printView, "btnPageSquare", "AddLibraryPageSquare");
    m_btnPageHorizontal = makeRadio(m_printView, "btnPageHorizontal", "AddLibraryPageHorizontal");
    m_txtPrintWidth = makeSizeField(m_printView, "txtPrintWidth");
    m_txtPrintHeight = makeSizeField(m_printView, "txtPrintHeight");
    auto *orientations = new QHBoxLayout;
    orientations->addWidget(m_btnPageVertical);
    orientations->addWidget(m_btnPageSquare);
    orientations->addWidget(m_btnPageHorizontal);
    orientations->addStretch(1);
    auto *size = new QGridLayout;
    size->addWidget(new QLabel(LocalizedStrings::text("AddLibraryPageWidth"), m_printView), 0, 0);
    size->addWidget(m_txtPrintWidth, 0, 1);
    size->addWidget(new QLabel(LocalizedStrings::text("AddLibraryPageHeight"), m_printView), 0, 2);
    size->addWidget(m_txtPrintHeight, 0, 3);
    size->setColumnStretch(4, 1);
    auto *printLayout = new QVBoxLayout(m_printView);
    printLayout->setContentsMargins(14, 12, 14, 12);
    printLayout->setSpacing(10);
    printLayout->addWidget(m_btnOrientationPrint, 0, Qt::AlignLeft);
    printLayout->addLayout(orientations);
    printLayout->addLayout(size);

    m_btnCancel = new CustomButton(m_window.get());
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_btnCancel->setTitle(LocalizedStrings::text("CancelButtonTitle"));
    m_btnCancel->setMinimumSize(90, 28);
    m_btnOK = new CustomButton(m_window.get());
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnOK->setTitle(LocalizedStrings::text("OkPopupAlertButton"));
    m_btnOK->setMinimumSize(90, 28);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btnCancel);
    buttons->addWidget(m_btnOK);

    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(m_txtNewName, 1);
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(12);
    layout->addLayout(nameRow);
    layout->addWidget(m_ipadView);
    layout->addWidget(m_printView);
    layout->addLayout(buttons);
    // Only the width is fixed; the height follows from the layout, including the wrapped tablet
    // note.
    m_window->setFixedWidth(460);

    customInit();
}

// Needs every widget to exist already, so it runs as the last step of windowDidLoad().
void AddLibraryWindowController::customInit()
{
    const QColor light(0xf0, 0xf2, 0xf5), lightHover(0xe3, 0xe8, 0xee), dark(0x1f, 0x2d, 0x3a);
    CustomButton *const buttons[] = {
        m_btnOK,           m_btnCancel,     m_btnOrientationIPad, m_btnOrientationPrint,
        m_btnPageVertical, m_btnPageSquare, m_btnPageHorizontal};
    for (CustomButton *button : buttons)
        styleButton(button, light, lightHover, dark);
    // A second pass over the OK button, which the loop has just given the light colours; it has to
    // come after the loop to keep its blue.
    styleButton(m_btnOK, QColor(0x2d, 0x79, 0xc9), QColor(0x3a, 0x8e, 0xe6), Qt::white);
    for (CustomButton *button : buttons)
        button->setDelegate(this);
    // The areas report clicks too, so pressing anywhere the area handles itself works like
    // pressing its radio.
    m_ipadView->setDelegate(this);
    m_printView->setDelegate(this);
    // Starts in tablet mode, which also sets the page radios and size fields to their disabled
    // state.
    onBtnOrientationIPad();
}

// Shows the message modally over the dialog and returns false in every case, so that a check in
// updateLibrary() can show its alert and fail in one statement.
bool AddLibraryWindowController::refuse(const QString &message)
{
    AlertWithHelp alert =
        AlertWithHelp::plainAlertWithMessageText(message, {QStringLiteral("OK")}, QString());
    alert.request().parentWindow = m_window.get();
    alert.runModal();
    return false;
}

// Validates the widgets and then writes the library, returning false after the first failed check.
// All checks come before the first write, so refused input leaves an existing m_library as it was.
bool AddLibraryWindowController::updateLibrary()
{
    window();
    const QString name = m_txtNewName->text();
    if (name.isEmpty())
        return refuse(QStringLiteral("Please enter valid name!"));
    // Codes used here: 0 tablet, 1 vertical, 2 square, 3 horizontal. In tablet mode the size stays
    // at the two constants and the text fields are not read.
    qint32 orientation = 0;
    float width = kTabletPageWidth;
    float height = kTabletPageHeight;
    if (m_btnOrientationIPad->state() != 1) {
        // Stays -1 if no page radio is on, in which case only the positive size checks apply.
        // Right after print is chosen all three are on: the chain gives 1, then the last test
        // turns it into 3.
        orientation = -1;
        if (m_btnPageVertical->state() == 1)
            orientation = 1;
        else if (m_btnPageSquare->state() == 1)
            orientation = 2;
        // Horizontal wins over the other two.
        if (m_btnPageHorizontal->state() == 1)
            orientation = 3;
        width = numberValue(m_txtPrintWidth);
        height = numberValue(m_txtPrintHeight);
        // Written as a negated comparison so that NaN is refused as well; width <= 0 would let it
        // through.
        if (!(width > 0))
            return refuse(QStringLiteral("Page width should be more than 0."));
        if (!(height > 0))
            return refuse(QStringLiteral("Page height should be more than 0."));
        // The size must agree with the chosen shape, and equal sides do not count as vertical: 20
        // by 30 passes, 20 by 20 is refused.
        if (orientation == 1 && !(height > width))
            return refuse(
                QStringLiteral("For vertical layout page height should be bigger than width"));
        // Exact comparison works because both sides are parsed from text the same way: "20" and
        // "20.0" give the same float.
        if (orientation == 2 && height != width)
            return refuse(
                QStringLiteral("For vertical layout page height should be equal to width"));
        // The default after choosing print, so a size of 20 by 30 is refused here until the user
        // picks vertical.
        if (orientation == 3 && !(width > height))
            return refuse(
                QStringLiteral("For vertical layout page width should be bigger than height"));
    }
    // Created only once input has passed; a library that is already there is updated in place, so
    // other holders of the pointer see the new values.
    if (!m_library)
        m_library = std::make_shared<TemplateLibrary>();
    m_library->setIsUsers(true);
    m_library->setName(name);
    m_library->setPageOrientation(orientation);
    m_library->setPageWidth(width);
    m_library->setPageHeight(height);
    return true;
}

void AddLibraryWindowController::onBtnOK()
{
    // After a refusal the delegate hears nothing and the user's entries remain for correction.
    if (updateLibrary() && m_delegate)
        m_delegate->addLibraryWindowShouldEndWithOK(this);
}

void AddLibraryWindowController::onBtnCancel()
{
    // Cleared before the delegate is called, so no library from an earlier OK is still held when
    // it handles the cancel.
    m_library.reset();
    if (m_delegate)
        m_delegate->addLibraryWindowShouldEndWithCancel(this);
}

// Switches to tablet mode. The typed print size is disabled but not erased, so it is there again
// when the user returns to print.
void AddLibraryWindowController::onBtnOrientationIPad()
{
    window();
    m_btnOrientationIPad->setState(1);
    m_btnOrientationPrint->setState(0);
    for (CustomRadioButton *button : {m_btnPageVertical, m_btnPageSquare, m_btnPageHorizontal}) {
        button->setState(0);
        button->setEnabled(false);
    }
    m_txtPrintWidth->setEnabled(false);
    m_txtPrintHeight->setEnabled(false);
}

// Switches to print mode and enables the page controls. Each call turns all three page radios on
// again, so a shape picked earlier is lost when print is clicked once more.
void AddLibraryWindowController::onBtnOrientationPrint()
{
    window();
    m_btnOrientationIPad->setState(0);
    m_btnOrientationPrint->setState(1);
    // All three on: OK then reads horizontal unless the user picks another.
    for (CustomRadioButton *button : {m_btnPageVertical, m_btnPageSquare, m_btnPageHorizontal}) {
        button->setEnabled(true);
        button->setState(1);
    }
    m_txtPrintWidth->setEnabled(true);
    m_txtPrintHeight->setEnabled(true);
}

// This and the next two handlers make the page radios exclusive by setting all three states by
// hand. They do not call window(), so the widgets must already exist.
void AddLibraryWindowController::onBtnPageVertical()
{
    m_btnPageVertical->setState(1);
    m_btnPageSquare->setState(0);
    m_btnPageHorizontal->setState(0);
}

void AddLibraryWindowController::onBtnPageSquare()
{
    m_btnPageVertical->setState(0);
    m_btnPageSquare->setState(1);
    m_btnPageHorizontal->setState(0);
}

void AddLibraryWindowController::onBtnPageHorizontal()
{
    m_btnPageVertical->setState(0);
    m_btnPageSquare->setState(0);
    m_btnPageHorizontal->setState(1);
}

// Finds the handler by comparing the sender with the stored pointers; a button that matches none
// is ignored. A new button needs a branch here as well as an entry in customInit()'s list, which
// sets the delegate.
void AddLibraryWindowController::customButtonDidClick(CustomButton *button)
{
    if (button == m_btnOK)
        onBtnOK();
    else if (button == m_btnCancel)
        onBtnCancel();
    else if (button == m_btnOrientationIPad)
        onBtnOrientationIPad();
    else if (button == m_btnOrientationPrint)
        onBtnOrientationPrint();
    else if (button == m_btnPageVertical)
        onBtnPageVertical();
    else if (button == m_btnPageSquare)
        onBtnPageSquare();
    else if (button == m_btnPageHorizontal)
        onBtnPageHorizontal();
}

// Clicking an area selects its kind through the same handler as its radio, so both routes leave
// the dialog in the same state.
void AddLibraryWindowController::newLibraryOrientationViewDidClick(NewLibraryOrientationView *view)
{
    if (view == m_ipadView)
        onBtnOrientationIPad();
    else if (view == m_printView)
        onBtnOrientationPrint();
}
