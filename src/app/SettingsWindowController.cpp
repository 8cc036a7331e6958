/*
 * Builds the settings window on first request and ties its controls to DefaultsCenter. Check boxes
 * and pop-ups write their setting as soon as they change, while the two numeric fields write only
 * text their formatter accepts. Rejected text raises an alert, from which the user returns to the
 * field or restores the values remembered when the editing began. The list of EXIF fields is read
 * at load and written back when the window hides. The close button, Escape and the title bar all
 * pass the same two numeric checks, and closing hides the window, so its controls live on for the
 * next showing.
 */
#include "SettingsWindowController.h"

#include <ui/controls/DefaultButtonKeys.h>
#include <ui/controls/LocalizableTextFiled.h>
#include <ui/controls/NumberFormatter.h>
#include <ui/controls/Popover.h>
#include <ui/controls/SkinImages.h>

#include <foundation/AlertService.h>
#include <foundation/BrandedBuildManager.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/FittedTabView.h>
#include <foundation/LocalizedStrings.h>
#include <foundation/PathsManager.h>
#include <foundation/Utilities+SystemQueries.h>
#include <platform/UserDefaults.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kSettingsWindowWidth = 560;
// Starting size of the hint pop-over; helpButtonSelected() replaces it once it has found a
// picture.
constexpr int kHintPictureWidth = 320;
constexpr int kHintPictureHeight = 200;

// The layout must remain a QVBoxLayout: the tab builders cast page->layout() to that type without
// a check. The page has no parent until addTab() takes it.
QWidget *makePage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(10);
    return page;
}

/// A check box that writes its setting as the user changes it.
QCheckBox *makeFlagBox(QWidget *page, const char *titleKey, bool (DefaultsCenter::*get)() const,
                       void (DefaultsCenter::*set)(bool))
{
    auto *box = new QCheckBox(LocalizedStrings::text(titleKey), page);
    // The stored value is set before the signal is connected, so building the page writes nothing
    // back. The box is also the connection's context, which ends the connection with the box.
    box->setChecked((DefaultsCenter::sharedInstance().*get)());
    QObject::connect(box, &QCheckBox::toggled, box,
                     [set](bool on) { (DefaultsCenter::sharedInstance().*set)(on); });
    page->layout()->addWidget(box);
    return box;
}

/// A pop-up whose item index is an integer setting.
QComboBox *makeChoice(QWidget *parent, const QStringList &itemKeys,
                      qint64 (DefaultsCenter::*get)() const, void (DefaultsCenter::*set)(qint64))
{
    // The index itself is what gets stored, so the order of itemKeys is part of the setting's
    // meaning: moving an item changes what existing settings select.
    auto *choice = new QComboBox(parent);
    for (const QString &key : itemKeys)
        choice->addItem(LocalizedStrings::text(key));
    // A stored value outside the list is pulled to its nearest end: with two items, 5 selects
    // index 1 and -1 selects index 0. That correction is not saved, since the signal is connected
    // afterwards. The list needs at least one key, or the upper bound of -1 would lie below the
    // lower one.
    choice->setCurrentIndex(int(
        qBound<qint64>(0, (DefaultsCenter::sharedInstance().*get)(), qint64(itemKeys.size()) - 1)));
    QObject::connect(choice, &QComboBox::currentIndexChanged, choice,
                     [set](int index) { (DefaultsCenter::sharedInstance().*set)(index); });
    return choice;
}

QLabel *makePathLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setMinimumWidth(300);
    label->setStyleSheet(QStringLiteral("color: #4a5561;"));
    return label;
}

// The "not set" text is for display only; the setting itself stays empty.
QString shownPath(const QString &path)
{
    return path.isEmpty() ? LocalizedStrings::text("SettingsWindowNotSet") : path;
}

// Returns an empty string when the user cancels, which the caller takes as "leave the setting
// alone".
QString standardFolderChooser(QWidget *parent, const QString &start)
{
    QFileDialog panel(parent, LocalizedStrings::text("SettingsWindowChooseFolder"));
    panel.setFileMode(QFileDialog::Directory);
    panel.setOption(QFileDialog::ShowDirsOnly, true);
    if (!start.isEmpty())
        panel.setDirectory(start);
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return {};
    return panel.selectedFiles().first();
}

QString standardApplicationChooser(QWidget *parent, const QString &start)
{
    QFileDialog panel(parent, LocalizedStrings::text("SettingsWindowChooseApplication"));
    panel.setFileMode(QFileDialog::ExistingFile);
    // Folders stay listed beside the executable files so that the user can walk to a program
    // elsewhere.
    panel.setFilter(QDir::AllDirs | QDir::Files | QDir::Executable | QDir::NoDotAndDotDot);
    if (!start.isEmpty()) {
        panel.setDirectory(QFileInfo(start).absolutePath());
        panel.selectFile(start);
    }
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return {};
    // A file without execute permission gives the same empty string as a cancelled panel, so the
    // caller keeps the present program.
    const QString chosen = panel.selectedFiles().first();
    // Only programs are applications here.
    return QFileInfo(chosen).isExecutable() ? chosen : QString();
}

} // namespace

SettingsWindowController::SettingsWindowController(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    // Only choosers left empty are filled in, so a caller can supply its own and the button
    // handlers can call both without a check.
    if (!m_services.chooseFolder)
        m_services.chooseFolder = standardFolderChooser;
    if (!m_services.chooseApplication)
        m_services.chooseApplication = standardApplicationChooser;
}

// Defined where QWidget and Popover are complete types, which deleting them through the owning
// pointers requires.
SettingsWindowController::~SettingsWindowController() = default;

// The window is built on the first call and stays owned by the controller; callers get a borrowed
// pointer. Other methods call this just to make sure that the controls exist.
QWidget *SettingsWindowController::window()
{
    if (!m_window)
        windowDidLoad();
    return m_window.get();
}

// The order matters. The tabs create the controls that the later steps fill, the percent sign is
// set before the numbers are written, and the signals and event filters come last, so that loading
// neither animates the window nor starts an edit.
void SettingsWindowController::windowDidLoad()
{
    m_window = std::make_unique<QWidget>(nullptr, Qt::Dialog | Qt::WindowTitleHint
                                                      | Qt::WindowCloseButtonHint);
    m_window->setObjectName(QStringLiteral("SettingsWindow"));
    DefaultButtonKeys::install(m_window.get());
    m_tabView = new QTabWidget(m_window.get());
    m_tabView->setObjectName(QStringLiteral("tabView"));
    m_tabView->setDocumentMode(false);
    // The positions count: kRemovedTabIndex refers to the order built here, whereas
    // openSettingsTabAtIndex() works with the order left after that removal.
    m_tabView->addTab(makeGeneralTab(), LocalizedStrings::text("SettingsWindowTabGeneral"));
    m_tabView->addTab(makeEditingTab(), LocalizedStrings::text("SettingsWindowTabEditing"));
    m_tabView->addTab(makeInspectorTab(), LocalizedStrings::text("SettingsWindowTabInspector"));
    m_tabView->addTab(makeOutputTab(), LocalizedStrings::text("SettingsWindowTabOutput"));
    m_tabView->addTab(makeEditorTab(), LocalizedStrings::text("SettingsWindowTabEditor"));
    m_tabView->addTab(makeStorageTab(), LocalizedStrings::text("SettingsWindowTabStorage"));
    m_tabView->addTab(makeDiagnosticsTab(), LocalizedStrings::text("SettingsWindowTabDiagnostics"));

    m_closeButton =
        new QPushButton(LocalizedStrings::text("SettingsWindowCloseButton"), m_window.get());
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setDefault(true);
    connect(m_closeButton, &QPushButton::clicked, this,
            &SettingsWindowController::closeButtonSelected);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_closeButton);
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(12);
    layout->addWidget(m_tabView);
    layout->addLayout(buttons);

    m_hintPopover = std::make_unique<Popover>();
    m_hintPopover->setBehavior(Popover::Transient);
    m_hintImageView = new QLabel;
    m_hintImageView->setObjectName(QStringLiteral("hintImageView"));
    m_hintImageView->setAlignment(Qt::AlignCenter);
    m_hintPopover->setContentWidget(m_hintImageView);
    m_hintPopover->setContentSize(QSize(kHintPictureWidth, kHintPictureHeight));

    setWindowLocalizedStrings();
    // The key's name is passed in as an argument, so each translation can put it where its
    // sentence needs it.
    m_optionKeyTitleTextField->setText(
        LocalizedStrings::text("SettingsWindowKeyWhenDroppingImages").arg(QStringLiteral("Alt")));
    m_window->setFixedWidth(kSettingsWindowWidth);
    adjustWindowHeightForTabWithIndex(0, false);
    // removeTab() takes the page out without deleting it. Pages behind it, if any, move down by
    // one index.
    m_tabView->removeTab(kRemovedTabIndex);
    loadExifFields();
    updateTitleOfImageCacheUsingSpaceLabel();
    // Has to precede showNumericValues(), which writes the stored threshold through this
    // formatter, and any rejection, which strips the end symbol before reading the number.
    m_scalingThresholdFormatter->setEndSymbol(QStringLiteral("%"));
    m_scalingThresholdFormatter->setAcceptableSymbols({QStringLiteral("%")});
    showNumericValues();
    // The box is hidden, not removed: its pointer stays valid and the setting keeps its value.
    if (BrandedBuildManager::isNeedToHideLegasyProofingPanel())
        m_legasyCheckButton->hide();
    FittedTabView::fitTabView(m_tabView);
    // The 28 is the window layout's left and right margin of 14 each. A tab view of 600 pixels
    // makes the window 628 wide, while one of 500 would need only 528 and gets the standard 560.
    m_window->setFixedWidth(qMax(kSettingsWindowWidth, m_tabView->width() + 28));
    // Again over the tabs that stay.
    adjustWindowHeightForTabWithIndex(0, false);

    // Connected only now, because removing a tab above may itself change the current index.
    connect(m_tabView, &QTabWidget::currentChanged, this,
            [this](int index) { adjustWindowHeightForTabWithIndex(index, true); });
    // The filter sees the window's Close and Hide events, on which the numeric checks and the
    // saving of the EXIF list depend.
    m_window->installEventFilter(this);
    // Escape closes the window as its Close button does.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), m_window.get());
    connect(escape, &QShortcut::activated, this, &SettingsWindowController::closeButtonSelected);
    for (QLineEdit *field : {m_outputJPEGQualityTextField, m_scalingThresholdTextField}) {
        field->installEventFilter(this);
        // textEdited comes from the user's typing only, not from setText(). It covers the case the
        // focus event misses: Return commits and ends the edit while the focus stays in the field,
        // so the next key has to begin a new one.
        connect(field, &QLineEdit::textEdited, this, [this] {
            if (!m_isEditingNumber)
                controlTextDidBeginEditing();
        });
        // Return and leaving the field both arrive as editingFinished, so one commit path serves
        // the two.
        connect(field, &QLineEdit::editingFinished, this,
                [this, field] { commitNumericField(field); });
    }
}

void SettingsWindowController::setWindowLocalizedStrings()
{
    m_window->setWindowTitle(LocalizedStrings::text("SettingsWindowPreferences"));
    // makeFlagBox() has given this box the text with its placeholder still open; here the
    // program's short name goes in. The General tab must therefore exist before this runs.
    m_sendUserDataCheckButton->setText(
        LocalizedStrings::text("SettingsWindowSendCrashReportsAndDebugInfoToHelpImproveFV")
            .arg(BrandedBuildManager::shortAppName()));
}

QWidget *SettingsWindowController::makeGeneralTab()
{
    QWidget *page = makePage();
    auto *folderTitle =
        new QLabel(LocalizedStrings::text("SettingsWindowDefaultProjectFolder"), page);
    m_defaultProjectDirectoryLabel = makePathLabel(page);
    m_defaultProjectDirectoryLabel->setObjectName(QStringLiteral("defaultProjectDirectoryLabel"));
    auto *choose = new QPushButton(LocalizedStrings::text("SettingsWindowChooseButton"), page);
    choose->setObjectName(QStringLiteral("chooseDefaultProjectDirectoryButton"));
    connect(choose, &QPushButton::clicked, this,
            &SettingsWindowController::chooseDefaultProjectDirectoryButtonSelected);
    auto *row = new QHBoxLayout;
    row->addWidget(m_defaultProjectDirectoryLabel, 1);
    row->addWidget(choose);
    page->layout()->addWidget(folderTitle);
    static_cast<QVBoxLayout *>(page->layout())->addLayout(row);
    page->layout()->addItem(new QSpacerItem(0, 8));
    makeFlagBox(page, "SettingsWindowAutomaticallyCreateCategories",
                &DefaultsCenter::automaticallyCreateCategories,
                &DefaultsCenter::setAutomaticallyCreateCategories);
    makeFlagBox(page, "SettingsWindowShowApplicationHints", &DefaultsCenter::showApplicationHints,
                &DefaultsCenter::setShowApplicationHints);
    m_sendUserDataCheckButton = makeFlagBox(
        page, "SettingsWindowSendCrashReportsAndDebugInfoToHelpImproveFV",
        &DefaultsCenter::shouldSendCRSentryData, &DefaultsCenter::setShouldSendCRSentryData);
    m_sendUserDataCheckButton->setObjectName(QStringLiteral("sendUserDataCheckButton"));
    static_cast<QVBoxLayout *>(page->layout())->addStretch(1);
    // The editor label does not exist yet at this point. updateFolderLabels() skips a label that
    // is still null, so both tab builders can call it.
    updateFolderLabels();
    return page;
}

QWidget *SettingsWindowController::makeEditingTab()
{
    QWidget *page = makePage();
    makeFlagBox(page, "SettingsWindowAllowImagesUsedMoreThanOnce",
                &DefaultsCenter::allowImagesUsedMoreThanOnce,
                &DefaultsCenter::setAllowImagesUsedMoreThanOnce);
    makeFlagBox(page, "SettingsWindowHorizontalScrolling", &DefaultsCenter::horizontalScrolling,
                &DefaultsCenter::setHorizontalScrolling);
    makeFlagBox(page, "SettingsWindowShowImageNames", &DefaultsCenter::showImageNamesInImageBrowser,
                &DefaultsCenter::setShowImageNamesInImageBrowser);
    makeFlagBox(page, "SettingsWindowShowProofingImageNumbers",
                &DefaultsCenter::showProofingImageNumbers,
                &DefaultsCenter::setShowProofingImageNumbers);
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeft);
    m_optionKeyTitleTextField = new LocalizableTextFiled(page);
    m_optionKeyTitleTextField->setObjectName(QStringLiteral("optionKeyTitleTextField"));
    // The row's title is still empty and gets its text in windowDidLoad(). The stored values
    // follow the item order: 0 replaces, 1 swaps.
    form->addRow(m_optionKeyTitleTextField,
                 makeChoice(page,
                            {QStringLiteral("SettingsWindowOptionKeyReplaces"),
                             QStringLiteral("SettingsWindowOptionKeySwaps")},
                            &DefaultsCenter::optionKeyAction, &DefaultsCenter::setOptionKeyAction));
    static_cast<QVBoxLayout *>(page->layout())->addLayout(form);
    static_cast<QVBoxLayout *>(page->layout())->addStretch(1);
    return page;
}

QWidget *SettingsWindowController::makeInspectorTab()
{
    QWidget *page = makePage();
    page->layout()->addWidget(new QLabel(LocalizedStrings::text("SettingsWindowEXIFFields"), page));
    m_exifFieldsTableView = new QListWidget(page);
    m_exifFieldsTableView->setObjectName(QStringLiteral("EXIFFieldsTableView"));
    // Rows can be dragged to a new place within the list, and storeExifFields() saves them in the
    // order shown.
    m_exifFieldsTableView->setDragDropMode(QAbstractItemView::InternalMove);
    m_exifFieldsTableView->setMinimumHeight(220);
    page->layout()->addWidget(m_exifFieldsTableView);
    return page;
}

QWidget *SettingsWindowController::makeOutputTab()
{
    QWidget *page = makePage();
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeft);
    form->setHorizontalSpacing(14);

    m_outputJPEGQualityTextField = new QLineEdit(page);
    m_outputJPEGQualityTextField->setObjectName(QStringLiteral("outputJPEGQualityTextField"));
    // One formatter does two jobs: as validator it judges what is typed, and commitNumericField()
    // uses it to turn the text into a number and back. It is a child of its field and goes with
    // it.
    m_jpegQualityFormatter = new NumberFormatter(m_outputJPEGQualityTextField);
    m_jpegQualityFormatter->setMinimum(kMinimumJPEGQuality);
    m_jpegQualityFormatter->setMaximum(kMaximumJPEGQuality);
    m_jpegQualityFormatter->setMaximumFractionDigits(0);
    m_outputJPEGQualityTextField->setValidator(m_jpegQualityFormatter);
    m_outputJPEGQualityTextField->setFixedWidth(90);
    form->addRow(LocalizedStrings::text("SettingsWindowJPEGQuality"), m_outputJPEGQualityTextField);

    m_scalingThresholdTextField = new QLineEdit(page);
    m_scalingThresholdTextField->setObjectName(QStringLiteral("scalingThresholdTextField"));
    m_scalingThresholdFormatter = new NumberFormatter(m_scalingThresholdTextField);
    m_scalingThresholdFormatter->setMinimum(kMinimumScalingThreshold);
    m_scalingThresholdFormatter->setMaximum(kMaximumScalingThreshold);
    m_scalingThresholdFormatter->setMaximumFractionDigits(0);
    m_scalingThresholdTextField->setValidator(m_scalingThresholdFormatter);
    m_scalingThresholdTextField->setFixedWidth(90);
    auto *threshold = new QHBoxLayout;
    threshold->addWidget(m_scalingThresholdTextField);
    threshold->addWidget(makeHelpButton(page, QStringLiteral("scaling_threshold")));
    threshold->addStretch(1);
    form->addRow(LocalizedStrings::text("SettingsWindowScalingThreshold"), threshold);
    static_cast<QVBoxLayout *>(page->layout())->addLayout(form);

    makeFlagBox(page, "SettingsWindowWarnLowResolution", &DefaultsCenter::warningLowResImageOutput,
                &DefaultsCenter::setWarningLowResImageOutput);
    makeFlagBox(page, "SettingsWindowOpenFolderAfterExport",
                &DefaultsCenter::shouldOpenFolderAfterExport,
                &DefaultsCenter::setShouldOpenFolderAfterExport);
    // The pointer is kept because windowDidLoad() hides this box in branded builds that go without
    // the panel.
    m_legasyCheckButton = makeFlagBox(page, "SettingsWindowLegacyProofingOutput",
                                      &DefaultsCenter::enabledLagacyProofingOutput,
                                      &DefaultsCenter::setEnabledLagacyProofingOutput);
    m_legasyCheckButton->setObjectName(QStringLiteral("legasyCheckButton"));
    static_cast<QVBoxLayout *>(page->layout())->addStretch(1);
    return page;
}

QWidget *SettingsWindowController::makeEditorTab()
{
    QWidget *page = makePage();
    page->layout()->addWidget(
        new QLabel(LocalizedStrings::text("SettingsWindowImageEditor"), page));
    m_photoshopPathLabel = makePathLabel(page);
    m_photoshopPathLabel->setObjectName(QStringLiteral("photoshopPathLabel"));
    auto *choose = new QPushButton(LocalizedStrings::text("SettingsWindowChooseButton"), page);
    choose->setObjectName(QStringLiteral("choosePhotoshopDirectoryButton"));
    connect(choose, &QPushButton::clicked, this,
            &SettingsWindowController::choosePhotoshopDirectoryButtonSelected);
    auto *row = new QHBoxLayout;
    row->addWidget(m_photoshopPathLabel, 1);
    row->addWidget(choose);
    static_cast<QVBoxLayout *>(page->layout())->addLayout(row);
    static_cast<QVBoxLayout *>(page->layout())->addStretch(1);
    updateFolderLabels();
    return page;
}

QWidget *SettingsWindowController::makeStorageTab()
{
    QWidget *page = makePage();
    // Stays empty until windowDidLoad() asks for the size of the cache folder.
    m_cachedImagesSpaceUsingTextField = new QLabel(page);
    m_cachedImagesSpaceUsingTextField->setObjectName(
        QStringLiteral("cachedImagesSpaceUsingTextField"));
    auto *remove =
        new QPushButton(LocalizedStrings::text("SettingsWindowDeleteCachedImages"), page);
    remove->setObjectName(QStringLiteral("deleteCachedImagesButton"));
    connect(remove, &QPushButton::clicked, this,
            &SettingsWindowController::deleteCachedImagesButtonSelected);
    auto *row = new QHBoxLayout;
    row->addWidget(m_cachedImagesSpaceUsingTextField, 1);
    row->addWidget(remove);
    static_cast<QVBoxLayout *>(page->layout())->addLayout(row);
    makeFlagBox(page, "SettingsWindowCheckCacheUsage", &DefaultsCenter::shouldCheckedCacheUsage,
                &DefaultsCenter::setShouldCheckedCacheUsage);
    static_cast<QVBoxLayout *>(page->layout())->addStretch(1);
    return page;
}

QWidget *SettingsWindowController::makeDiagnosticsTab()
{
    // Dropped when the window loads; kept so that the tab order stays as the bindings expect.
    return makePage();
}

QAbstractButton *SettingsWindowController::makeHelpButton(QWidget *parent,
                                                          const QString &identifier)
{
    auto *button = new QToolButton(parent);
    // The object name doubles as the key of the hint picture, so renaming the button changes which
    // picture helpButtonSelected() looks for.
    button->setObjectName(identifier);
    button->setText(QStringLiteral("?"));
    button->setAutoRaise(false);
    // A side of 22 with the corner radius of 11 set below makes the button a circle.
    button->setFixedSize(22, 22);
    button->setStyleSheet(QStringLiteral(
        "QToolButton { border: 1px solid #b8c0c8; border-radius: 11px; background: #ffffff; "
        "color: #4a5561; font-weight: bold; } QToolButton:pressed { background: #e6ebf0; }"));
    connect(button, &QToolButton::clicked, this, [this, button] { helpButtonSelected(button); });
    return button;
}

// Refreshes the cache size alone, and does not build a window that nobody has opened yet.
void SettingsWindowController::updateState()
{
    if (m_window)
        updateTitleOfImageCacheUsingSpaceLabel();
}

void SettingsWindowController::openSettingsTabAtIndex(qint64 index)
{
    // Called for its effect: the tab view must exist before its count is read. The window is not
    // shown here, and an index out of range leaves the current tab as it is.
    window();
    if (index < 0 || index >= m_tabView->count())
        return;
    // Holds back currentChanged, whose handler would animate the height; the direct call below
    // sets it at once. The tab bar inside is a separate object and is not blocked, so the page
    // still changes.
    const QSignalBlocker quiet(m_tabView);
    m_tabView->setCurrentIndex(int(index));
    adjustWindowHeightForTabWithIndex(int(index), false);
}

// The index only decides whether anything happens; the height comes out the same for each valid
// tab.
void SettingsWindowController::adjustWindowHeightForTabWithIndex(int index, bool animate)
{
    if (!m_tabView || index < 0 || index >= m_tabView->count())
        return;
    // One height for every tab, the tallest's: the window does not jump between tabs.
    int tallest = 0;
    for (int tab = 0; tab < m_tabView->count(); ++tab)
        tallest = std::max(tallest, m_tabView->widget(tab)->sizeHint().height());
    // The tab bar, the frame of the tabs and the window's own margins and buttons.
    const int chrome = m_window->layout()->contentsMargins().top()
                       + m_window->layout()->contentsMargins().bottom()
                       + m_window->layout()->spacing() + m_closeButton->sizeHint().height()
                       + m_tabView->tabBar()->sizeHint().height() + 6;
    // For example, a tallest page of 300, margins of 28, spacing of 12, a button of 30, a tab bar
    // of 32 and the 6 for the frame give 300 + 108 = 408.
    const int height = tallest + chrome;
    const QRect frame = m_window->geometry();
    // The window keeps its top edge.
    const QRect target(frame.x(), frame.y(), frame.width(), height);
    // An earlier call has left the height fixed. Unless both limits are lifted, the window could
    // take neither the new geometry nor the steps of the animation.
    m_window->setMinimumHeight(0);
    m_window->setMaximumHeight(QWIDGETSIZE_MAX);
    if (animate && m_window->isVisible()) {
        // The animation belongs to the window and deletes itself when it stops. The height is
        // fixed again only at the end, since doing so earlier would block the frames in between.
        auto *animation = new QPropertyAnimation(m_window.get(), "geometry", m_window.get());
        animation->setDuration(150);
        animation->setEndValue(target);
        connect(animation, &QPropertyAnimation::finished, m_window.get(),
                [this, height] { m_window->setFixedHeight(height); });
        animation->start(QAbstractAnimation::DeleteWhenStopped);
        return;
    }
    m_window->setGeometry(target);
    m_window->setFixedHeight(height);
}

// The quality is checked first, and a failure there skips the threshold, so one attempt to close
// deals with one field at a time.
bool SettingsWindowController::windowShouldClose()
{
    return isValidOutputJPEGQuality() && isValidScalingThreshold();
}

void SettingsWindowController::closeButtonSelected()
{
    // hide() sends no Close event, so the checks have to run here as well. The Hide event it
    // causes still reaches eventFilter(), which saves the EXIF list.
    if (windowShouldClose())
        m_window->hide();
}

void SettingsWindowController::helpButtonSelected(QAbstractButton *sender)
{
    if (!sender)
        return;
    // The button named "scaling_threshold" asks for the picture
    // "preferences_hint_scaling_threshold".
    const QString name = QStringLiteral("preferences_hint_%1").arg(sender->objectName());
    const QPixmap picture = SkinImages::imageNamed(name, m_window->devicePixelRatioF());
    m_hintImageView->setPixmap(picture);
    // The extra 16 leave 8 pixels on each side of the centred picture: 300 by 180 gives 316 by
    // 196. Without a picture the pop-over keeps the size it had.
    if (!picture.isNull())
        m_hintPopover->setContentSize(SkinImages::pointSize(picture).toSize() + QSize(16, 16));
    // geometry() is in the coordinates of the button's parent, so the parent has to be the widget
    // passed with it.
    m_hintPopover->showRelativeToRect(sender->geometry(), sender->parentWidget(),
                                      Popover::MaxYEdge);
}

void SettingsWindowController::chooseDefaultProjectDirectoryButtonSelected()
{
    DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
    const QString chosen =
        m_services.chooseFolder(m_window.get(), defaults.defaultProjectDirectory());
    if (chosen.isEmpty())
        return;
    defaults.setDefaultProjectDirectory(chosen);
    updateFolderLabels();
}

void SettingsWindowController::choosePhotoshopDirectoryButtonSelected()
{
    DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
    const QString current = defaults.adobePhotoshopAppPath();
    const QString chosen = m_services.chooseApplication(m_window.get(), current);
    // Picking the program already in use changes nothing; in particular it does not mark the
    // location as set by hand.
    if (chosen.isEmpty() || chosen == current)
        return;
    defaults.setUserManuallySetPhotoshopLocation(true);
    defaults.setAdobePhotoshopAppPath(chosen);
    updateFolderLabels();
}

void SettingsWindowController::updateFolderLabels()
{
    const DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
    if (m_defaultProjectDirectoryLabel)
        m_defaultProjectDirectoryLabel->setText(shownPath(defaults.defaultProjectDirectory()));
    if (m_photoshopPathLabel)
        m_photoshopPathLabel->setText(shownPath(defaults.adobePhotoshopAppPath()));
}

// Remembers both stored numbers so that discarding can bring them back. While m_isEditingNumber is
// set, the callers take no new copy, so moving between the fields with a rejected text pending
// does not replace the remembered values.
void SettingsWindowController::controlTextDidBeginEditing()
{
    const DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
    m_outputJpegQualityValue = defaults.JPEGOutputQuality();
    m_scalingThreshold = defaults.imageScaleFactorThreshold();
    m_isEditingNumber = true;
}

// Explains a rejected text and lets the user mend or discard it. For the threshold, " 900% " is
// trimmed, loses the sign and is compared with the limits as 900; the message quotes the text as
// typed. The maximum is tried before the minimum, and a limit that is not set is passed over.
bool SettingsWindowController::controlDidFailToFormatString(QLineEdit *control, const QString &text)
{
    NumberFormatter *formatter = control == m_outputJPEGQualityTextField
                                     ? m_jpegQualityFormatter
                                     : m_scalingThresholdFormatter;
    // The text read as an integer: what is no number reads as 0.
    const qint64 number = text.trimmed().remove(formatter->endSymbol()).toLongLong();
    QString message;
    if (formatter->maximum() && double(number) > *formatter->maximum())
        message = LocalizedStrings::text("TooLargeValue").arg(text);
    else if (formatter->minimum() && double(number) < *formatter->minimum())
        message = LocalizedStrings::text("TooSmallValue").arg(text);
    const QString informative = control == m_outputJPEGQualityTextField
                                    ? LocalizedStrings::text("InvalidJPEGOutputQualityValue")
                                    : LocalizedStrings::text("InvalidScalingThresholdValue")
                                          .arg(qint64(formatter->minimum().value_or(0)))
                                          .arg(qint64(formatter->maximum().value_or(0)));
    // The button order is a contract with alertDidEnd(): the first returns to the field, and any
    // other result discards.
    AlertWithHelp alert =
        AlertWithHelp::plainAlertWithMessageText(message,
                                                 {LocalizedStrings::text("OkPopupAlertButton"),
                                                  LocalizedStrings::text("DiscardChangesText")},
                                                 informative);
    alert.request().parentWindow = m_window.get();
    // Escape goes back to the value to mend it; the discarding is asked for on purpose.
    alert.withEscapeButton(0);
    // The alert takes the focus from the field, which can emit editingFinished. The flag makes
    // commitNumericField() ignore that, where a second alert would otherwise open, and stops a
    // returning focus from starting a new edit.
    m_isShowingRejection = true;
    const int code = alert.runModal();
    m_isShowingRejection = false;
    alertDidEnd(code);
    return true;
}

void SettingsWindowController::alertDidEnd(int returnCode)
{
    // Going back to the field leaves the typed text, the remembered numbers and the editing flag
    // as they are, so the user can still discard later.
    if (returnCode == AlertFirstButtonReturn)
        return;
    UserDefaults &store = DefaultsCenter::sharedInstance().userDefaults();
    // Both numbers are put back, whichever field was rejected, and showNumericValues() then
    // rewrites both texts. An uncommitted text in the other field is therefore dropped too.
    store.setValue(QStringLiteral("JPEGOutputQuality"), QVariant(float(m_outputJpegQualityValue)));
    store.setValue(QStringLiteral("imageScaleFactorThreshold"),
                   QVariant(float(m_scalingThreshold)));
    m_isEditingNumber = false;
    showNumericValues();
}

// Checks the text without storing it. After a rejection the result is false even if the user
// discarded the change, so the window stays open and shows the restored values.
bool SettingsWindowController::isValidField(QLineEdit *field)
{
    window();
    NumberFormatter *formatter = field == m_outputJPEGQualityTextField
                                     ? m_jpegQualityFormatter
                                     : m_scalingThresholdFormatter;
    if (formatter->getObjectValue(field->text()))
        return true;
    const bool wasEditing = field->hasFocus();
    field->clearFocus();
    controlDidFailToFormatString(field, field->text());
    // The focus returns to the field only if it was there before, so a check started from
    // elsewhere does not pull it in.
    if (wasEditing)
        field->setFocus();
    // The rejected field may be on a tab that is not showing; the user is taken to it.
    openSettingsTabAtIndex(kOutputTabIndex);
    return false;
}

bool SettingsWindowController::isValidScalingThreshold()
{
    return isValidField(m_scalingThresholdTextField);
}

bool SettingsWindowController::isValidOutputJPEGQuality()
{
    return isValidField(m_outputJPEGQualityTextField);
}

void SettingsWindowController::commitNumericField(QLineEdit *field)
{
    if (m_isShowingRejection)
        return;
    NumberFormatter *formatter = field == m_outputJPEGQualityTextField
                                     ? m_jpegQualityFormatter
                                     : m_scalingThresholdFormatter;
    const std::optional<double> value = formatter->getObjectValue(field->text());
    if (!value) {
        // The field keeps the text; the user corrects it or discards the change.
        controlDidFailToFormatString(field, field->text());
        return;
    }
    DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
    // The quality is stored as a float, the threshold with the formatter's full double.
    if (field == m_outputJPEGQualityTextField)
        defaults.setJPEGOutputQuality(float(*value));
    else
        defaults.setImageScaleFactorThreshold(*value);
    // With the edit over, the next focus or key press remembers the values just stored, so a later
    // discard goes back to these and not to older ones.
    m_isEditingNumber = false;
    // Replaces the typed text with the formatter's own form of the number. setText() does not emit
    // textEdited, so this starts no new edit.
    field->setText(formatter->stringForObjectValue(*value));
}

void SettingsWindowController::showNumericValues()
{
    const DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
    m_outputJPEGQualityTextField->setText(
        m_jpegQualityFormatter->stringForObjectValue(double(defaults.JPEGOutputQuality())));
    m_scalingThresholdTextField->setText(
        m_scalingThresholdFormatter->stringForObjectValue(defaults.imageScaleFactorThreshold()));
}

void SettingsWindowController::loadExifFields()
{
    // Emptying the list first lets a repeated load replace the rows instead of doubling them.
    m_exifFieldsTableView->clear();
    const QVariantList fields = DefaultsCenter::sharedInstance().imageInspectorEXIFFields();
    for (const QVariant &entry : fields) {
        const QVariantMap field = entry.toMap();
        const QString fieldName = field.value(QStringLiteral("fieldName")).toString();
        // An entry without a field name gets no row. As storeExifFields() writes rows only, such
        // an entry is gone from the setting after the next save.
        if (fieldName.isEmpty())
            continue;
        const QString displayName = field.value(QStringLiteral("displayName")).toString();
        // The stored display name is a text key. The row shows its translation, while the key
        // itself is kept in the second user role, so that saving does not write text in the
        // current language.
        auto *item =
            new QListWidgetItem(LocalizedStrings::text(displayName), m_exifFieldsTableView);
        // The rows do not accept drops themselves, so a dragged row lands between two others and
        // not on top of one.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable
                       | Qt::ItemIsDragEnabled);
        item->setCheckState(field.value(QStringLiteral("checked")).toBool() ? Qt::Checked
                                                                            : Qt::Unchecked);
        item->setData(Qt::UserRole, fieldName);
        item->setData(Qt::UserRole + 1, displayName);
    }
}

// Rebuilds the whole setting from the rows, top to bottom, so a changed order is saved along with
// the ticks.
void SettingsWindowController::storeExifFields()
{
    QVariantList fields;
    for (int row = 0; row < m_exifFieldsTableView->count(); ++row) {
        const QListWidgetItem *item = m_exifFieldsTableView->item(row);
        fields.append(QVariantMap{
            {QStringLiteral("fieldName"), item->data(Qt::UserRole).toString()},
            {QStringLiteral("displayName"), item->data(Qt::UserRole + 1).toString()},
            {QStringLiteral("checked"), item->checkState() == Qt::Checked},
        });
    }
    DefaultsCenter::sharedInstance().setImageInspectorEXIFFields(fields);
}

// Runs on the window's Hide event. Ticks and moved rows reach the settings here, not at the moment
// they are changed.
void SettingsWindowController::windowWillClose()
{
    if (QWidget *focus = m_window->focusWidget())
        focus->clearFocus();
    storeExifFields();
}

void SettingsWindowController::updateTitleOfImageCacheUsingSpaceLabel()
{
    if (!m_cachedImagesSpaceUsingTextField)
        return;
    m_cachedImagesSpaceUsingTextField->setText(cacheSizeText(Utilities::fastFolderSizeAtPath(
        PathsManager::sharedManager().pathCachedProjectResources())));
}

// Whole millions of bytes, with the rest cut off: 1,999,999 bytes show as 1 and 999,999 as 0.
QString SettingsWindowController::cacheSizeText(quint64 bytes)
{
    return LocalizedStrings::text("CachedImagesUsingSpace").arg(bytes / 1000000);
}

void SettingsWindowController::deleteCachedImagesButtonSelected()
{
    PathsManager::sharedManager().clearCashImagesFolder(true);
    // The folder is measured again instead of showing zero, so the label tells what is really
    // left.
    updateTitleOfImageCacheUsingSpaceLabel();
}

bool SettingsWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window.get()) {
        if (event->type() == QEvent::Close) {
            // Ignoring the event and returning true keeps it from the window, which stays open. An
            // accepted Close goes on to the window, which then hides.
            if (!windowShouldClose()) {
                event->ignore();
                return true;
            }
        } else if (event->type() == QEvent::Hide) {
            // Saving hangs on Hide because both ways of closing end there, whereas the Close event
            // does not occur when the button or Escape hides the window.
            windowWillClose();
        }
    } else if (event->type() == QEvent::FocusIn
               && (watched == m_outputJPEGQualityTextField
                   || watched == m_scalingThresholdTextField)
               && !m_isEditingNumber && !m_isShowingRejection) {
        // Skipped while an edit is under way, since a new copy would replace the remembered
        // values, and while the alert is up.
        controlTextDidBeginEditing();
    }
    return QObject::eventFilter(watched, event);
}
