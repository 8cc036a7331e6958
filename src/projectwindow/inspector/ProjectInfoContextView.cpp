/*
 * Stacks the album parameters, proofing status and spread grid in one scrolling column and keeps
 * their contents and heights in step with a document. The constructor makes only the scroll area;
 * customInit creates the three sections and must run before a document is shown. After that,
 * updateWithProject stores the document and refills the sections, while a cloud proofing
 * notification refreshes just the proofing section. Both paths end in
 * updatePositionOfElementsOnScrollView, which places the sections from their current heights. The
 * sections call back through the delegate methods, which answer from the stored document.
 */
#include "ProjectInfoContextView.h"

#include "AlbumParametersView.h"
#include "SpreadGridView.h"

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <document/FVProjectDocument.h>
#include <document/ProjectProofingManager.h>
#include <platform/NotificationCenter.h>
#include <projectwindow/FVProjectWindow.h>

#include <QScrollArea>
#include <QScrollBar>

#include <cmath>

ProjectInfoContextView::ProjectInfoContextView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("projectInfoContextView"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    m_scrollView = new QScrollArea(this);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_content = InspectorSectionHeader::makeWhiteScrollColumn(m_scrollView);
}

ProjectInfoContextView::~ProjectInfoContextView()
{
    // The observer added in customInit captures this, so it has to be gone before the object is.
    NotificationCenter::defaultCenter().removeObserver(this);
}

ProjectInfoContextViewInterface *ProjectInfoContextView::make(QWidget *parent)
{
    return new ProjectInfoContextView(parent);
}

void ProjectInfoContextView::customInit()
{
    // While the column scrolls, the grid's spread numbers are hidden.
    connect(m_scrollView->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (m_spreadGrid)
            m_spreadGrid->hideAllSpreadNumbers();
    });
    NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(SpreadElement::kCloudProofingTasksDidChangeNotification), this,
        [this](const Notification &) { spreadElementsCloudProofingTaskDidChange(); });
    m_albumParameters = new AlbumParametersView(m_content);
    m_albumParameters->customInit();
    m_albumParameters->setDelegate(this);
    m_spreadGrid = new SpreadGridView(m_content);
    m_spreadGrid->customInit();
    m_spreadGrid->setDelegate(this);
    m_albumProofing = new AlbumProofingContextView(m_content);
    m_albumProofing->customInit();
    m_albumProofing->setProofingDelegate(this);
    // A hidden proofing section takes no space: the layout then uses zero for its height and its
    // gap.
    m_albumProofing->hide();
}

std::optional<QVariantMap> ProjectInfoContextView::proofingRecord() const
{
    ProjectProofingManager *proofing = ProjectProofingManager::shared();
    if (!m_documentObject || !proofing)
        return std::nullopt;
    return proofing->readProofingInfoForProjectWithPath(m_document->cloudProofingURL().toString());
}

void ProjectInfoContextView::updateWithProject(FVProjectDocument *document)
{
    if (!document || !m_albumParameters)
        return;
    // The second test covers a new document created at the address of a destroyed one. The raw
    // pointers are then equal, but the QPointer has become null and has to be set again.
    if (document != m_document || !m_documentObject) {
        m_document = document;
        m_documentObject = static_cast<QObject *>(document);
    }
    std::optional<QVariantMap> record = proofingRecord();
    // The total goes into this local copy of the record. Without a record the section still gets
    // the update, with nullopt, so it cannot keep showing the previous project.
    if (record)
        record->insert(QStringLiteral("total_incomplete_tasks_count"), numberOfIncompleteTasks());
    m_albumParameters->updateWithProject(document);
    m_albumProofing->updateWithProofingInfo(record);
    m_spreadGrid->updateWithProject(document);
    updatePositionOfElementsOnScrollView();
}

void ProjectInfoContextView::spreadElementsCloudProofingTaskDidChange()
{
    // The open-task total is the sum of the spreads' counts; the status shows it at once.
    std::optional<QVariantMap> record = proofingRecord();
    if (!record || !m_albumProofing)
        return;
    const qint64 total = numberOfIncompleteTasks();
    // The update is skipped only if the stored record and the section's own dictionary both
    // already hold the total. With 3 in both and a new total of 3 it returns; if the section still
    // holds 4, it goes on. A missing key reads as 0.
    if (record->value(QStringLiteral("total_incomplete_tasks_count")).toLongLong() == total
        && m_albumProofing->proofingInfoDictionary()
        && m_albumProofing->proofingInfoDictionary()->value(QStringLiteral("total_incomplete_tasks_count")).toLongLong()
               == total)
        return;
    record->insert(QStringLiteral("total_incomplete_tasks_count"), total);
    m_albumProofing->updateWithProofingInfo(record);
    updatePositionOfElementsOnScrollView();
}

qint64 ProjectInfoContextView::numberOfIncompleteTasks()
{
    AlbumManager *album = m_documentObject ? m_document->albumManager() : nullptr;
    if (!album)
        return 0;
    qint64 total = 0;
    // Null entries are passed over, so counts of 2 and 3 with a null between them give 5.
    for (const SpreadElementPtr &spread : album->spreadsForCurrentPublishingDestination()) {
        if (spread)
            total += qint64(spread->cloudProofingTasks());
    }
    return total;
}

void ProjectInfoContextView::updateFrames()
{
    updatePositionOfElementsOnScrollView();
}

void ProjectInfoContextView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_scrollView->setGeometry(rect());
    updatePositionOfElementsOnScrollView();
}

void ProjectInfoContextView::updatePositionOfElementsOnScrollView()
{
    // A section that reports a new size while it is being placed comes back here through
    // expandedViewChangedSize; the flag turns that nested call away.
    if (!m_albumParameters || m_inLayout)
        return;
    m_inLayout = true;
    const int h = height();
    const int w = width();
    const double proofingHeight = m_albumProofing->isHidden() ? 0 : m_albumProofing->currentViewHeight();
    // One pixel of gap is added and the fraction cut off, so a height of 120.5 gives 121.
    const qint64 p = m_albumProofing->isHidden() ? 0 : qint64(proofingHeight + 1);
    const double a = m_albumParameters->currentViewHeight();
    // Set before the grid's height is read, so that a height depending on the free space is
    // current. With h 800, a 200 and p 121 the grid gets 477.
    m_spreadGrid->setFreeSpace(qint64(double(h) - a - 2 - double(p)));
    const int innerWidth = std::max(0, w - 1);
    m_albumParameters->setGeometry(0, 0, innerWidth, int(std::lround(float(a))));
    m_albumProofing->setGeometry(0, int(std::lround(float(a + 1))), innerWidth,
                                 int(std::lround(float(proofingHeight))));
    m_spreadGrid->layoutForFrame(QRect(0, int(std::lround(float(a + 1 + double(p)))), innerWidth,
                                       int(std::lround(float(m_spreadGrid->currentViewHeight())))));
    // Read again after layoutForFrame, so the content takes the height the grid has once laid out.
    // Continuing the example, a grid of 477 gives 200 + 477 + 2 + 121 = 800, which just fills the
    // view.
    const double g = m_spreadGrid->currentViewHeight();
    m_content->resize(innerWidth, int(std::lround(float(a + g + 2 + double(p)))));
    m_inLayout = false;
}

quint64 ProjectInfoContextView::collapsibleViewsState() const
{
    if (!m_albumParameters)
        return 0;
    // Parameters and proofing expanded with the grid collapsed give 1 | 4 = 5.
    return (m_albumParameters->isViewExpanded() ? kAlbumParametersBit : 0)
           | (m_spreadGrid->isViewExpanded() ? kSpreadGridBit : 0)
           | (m_albumProofing->isViewExpanded() ? kAlbumProofingBit : 0);
}

void ProjectInfoContextView::setCollapsibleViewsState(quint64 state)
{
    if (!m_albumParameters)
        return;
    // Bits outside these three are ignored, so a caller may pass a word that also carries other
    // inspectors' sections.
    m_albumParameters->setViewExpanded((state & kAlbumParametersBit) != 0);
    m_spreadGrid->setViewExpanded((state & kSpreadGridBit) != 0);
    m_albumProofing->setViewExpanded((state & kAlbumProofingBit) != 0);
    updatePositionOfElementsOnScrollView();
}

void ProjectInfoContextView::expandedViewChangedSize(CustomExpandedView *)
{
    updatePositionOfElementsOnScrollView();
}

void ProjectInfoContextView::startRevisingButtonPressed()
{
    // The cast gives null when the document's window is of another type, and the press then does
    // nothing.
    if (auto *window = m_documentObject ? dynamic_cast<FVProjectWindow *>(m_document->docwindow()) : nullptr)
        window->jumpToFirstSpreadWithIncompleateProofingStatus();
}

bool ProjectInfoContextView::isValidUserToken()
{
    return m_documentObject && m_document->isValidUserToken();
}

void ProjectInfoContextView::forceShowProofingLoginWindow()
{
    if (m_documentObject)
        m_document->updateProofingStatusAndShowLoginWindow(true, true);
}
