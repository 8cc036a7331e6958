/*
 * Shows a modal list of the open projects and remembers the one the user picks. The calls have an
 * order: customInit takes the list and setImportedImagesCount the number, then window() builds the
 * dialog from both, and after runModal returns the caller reads selectedProject(). A double click
 * and the OK button both end in didSelectProject, which stores the choice before it closes the
 * dialog. Cancelling stores nothing, so a chooser used once yields null in that case.
 */
#include "ChooseProjectWindowController.h"

#include "ProjectDocumentController.h"
#include "ProjectDocumentInterface.h"

#include <ui/controls/ModalRun.h>
#include <ui/controls/WindowPlacement.h>

#include <foundation/LocalizedStrings.h>

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

ChooseProjectWindowController::ChooseProjectWindowController(QObject *parent)
    : QObject(parent)
{
}

ChooseProjectWindowController::~ChooseProjectWindowController() = default;

// Made without a QObject parent, so the returned pointer is the sole owner.
std::unique_ptr<ChooseProjectWindowController> ChooseProjectWindowController::instance()
{
    return std::make_unique<ChooseProjectWindowController>();
}

void ChooseProjectWindowController::customInit(const ProjectDocumentController &controller)
{
    // Copies the list of pointers, not the documents. Projects opened later do not appear, and the
    // listed ones must stay alive while the chooser is used.
    m_openedProjects = controller.documents();
}

QDialog *ChooseProjectWindowController::window()
{
    // Later calls return the same dialog, so a list or count changed after the first call does not
    // reach the widgets.
    if (m_window)
        return m_window.get();
    // The modal run ends with the window, however it is closed.
    m_window = std::make_unique<QDialog>();
    m_window->setObjectName(QStringLiteral("ChooseProjectWindowController"));
    m_window->setWindowTitle(LocalizedStrings::text(QStringLiteral("ChooseProjectWindowTitle")));
    // The dialog owns this label and the table as their parent; the members are plain pointers for
    // access and are null until this point.
    m_numberOfImportedImagesTextField = new QLabel(m_window.get());
    m_numberOfImportedImagesTextField->setObjectName(
        QStringLiteral("numberOfImportedImagesTextField"));
    m_projectsTableView = new QTableWidget(m_window.get());
    m_projectsTableView->setObjectName(QStringLiteral("projectsTableView"));
    m_projectsTableView->setColumnCount(1);
    m_projectsTableView->horizontalHeader()->hide();
    m_projectsTableView->horizontalHeader()->setStretchLastSection(true);
    m_projectsTableView->verticalHeader()->hide();
    m_projectsTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_projectsTableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_projectsTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The rows must exist before the loop, since setItem does not add rows to the table.
    m_projectsTableView->setRowCount(numberOfRowsInTableView());
    for (int row = 0; row < numberOfRowsInTableView(); ++row)
        m_projectsTableView->setItem(row, 0, new QTableWidgetItem(tableViewObjectValueForRow(row)));

    auto *cancel = new QPushButton(LocalizedStrings::text(QStringLiteral("CancelButtonTitle")),
                                   m_window.get());
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto *ok = new QPushButton(LocalizedStrings::text(QStringLiteral("OkPopupAlertButton")),
                               m_window.get());
    ok->setObjectName(QStringLiteral("okButton"));
    // Pressing Return in the dialog then acts as OK.
    ok->setDefault(true);
    connect(cancel, &QPushButton::clicked, this,
            &ChooseProjectWindowController::cancelButtonPressed);
    connect(ok, &QPushButton::clicked, this, &ChooseProjectWindowController::okButtonPressed);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    auto *layout = new QVBoxLayout(m_window.get());
    layout->addWidget(m_numberOfImportedImagesTextField);
    layout->addWidget(m_projectsTableView, 1);
    layout->addLayout(buttons);
    m_window->resize(420, 300);
    // Comes last because it uses the table and the label without checking them.
    awakeFromNib();
    return m_window.get();
}

void ChooseProjectWindowController::awakeFromNib()
{
    // The double click passes its row straight on and does not depend on the selection.
    connect(m_projectsTableView, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { didSelectProject(row); });
    m_numberOfImportedImagesTextField->setText(
        LocalizedStrings::text(QStringLiteral("ChooseProjectImportingImages"))
            .arg(m_importedImagesCount));
}

QString ChooseProjectWindowController::tableViewObjectValueForRow(int row) const
{
    // The range is tested before at() is reached. A null document gives an empty text but keeps
    // its row, so table rows and list indexes stay equal.
    if (row < 0 || row >= m_openedProjects.size() || !m_openedProjects.at(row))
        return QString();
    return m_openedProjects.at(row)->documentName();
}

void ChooseProjectWindowController::cancelButtonPressed()
{
    // m_selectedProject is left untouched: null unless a row was accepted earlier.
    if (m_window)
        m_window->reject();
}

void ChooseProjectWindowController::didSelectProject(int clickedRow)
{
    // With three projects, rows 0 to 2 are accepted; -1 or 3 leaves the dialog open and the choice
    // unchanged.
    if (clickedRow < 0 || clickedRow >= m_openedProjects.size())
        return;
    m_selectedProject = m_openedProjects.at(clickedRow);
    if (m_window)
        m_window->accept();
}

void ChooseProjectWindowController::okButtonPressed()
{
    // The table is null until window() has run.
    if (!m_projectsTableView)
        return;
    const QList<QTableWidgetItem *> selected = m_projectsTableView->selectedItems();
    if (selected.isEmpty())
        return;
    // Single selection over one column means at most one selected item, so the first one is the
    // chosen row.
    didSelectProject(selected.first()->row());
}

void ChooseProjectWindowController::runModal()
{
    QDialog *dialog = window();
    WindowPlacement::centreOnScreen(dialog);
    // The window the user was in stays drawn under the list, and has the keyboard back after it.
    ModalRun::exec(dialog, ModalRun::windowTheUserIsIn());
}
