/*
 * Draws a one-line status field and decides which of several queued messages it shows. Messages
 * come in through updateInformationQueueWithState, which replaces an entry of the same state and
 * appends the new one; the last entry is the text on screen. Without a text the queue is weighed
 * again: loading comes before a picker result, and with neither of them the album summary returns.
 * Import reports are posted to the main thread and take the same path. customInit supplies font,
 * colours, images and popover, so it belongs before the first display.
 */
#include "MainProgressView.h"

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <album/TimelineElement.h>
#include <document/FVProjectDocument.h>
#include <document/ProjectDocumentWindow.h>
#include <foundation/LocalizedStrings.h>
#include <images/ImagesManager.h>
#include <platform/Dispatch.h>
#include <ui/controls/CustomPopoverViewController.h>
#include <ui/controls/IconButton.h>
#include <ui/controls/Popover.h>
#include <ui/controls/SkinImages.h>

#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// These numbers tag queue entries and are also the values of m_currentState. Range tests below (3
// to 6, and 0 to 3) depend on their order, so renumbering them changes which messages are
// accepted.
constexpr qint32 kSummaryState = 0;
constexpr qint32 kPickerClosedState = 1;
constexpr qint32 kPickerResultState = 2;
constexpr qint32 kLoadingState = 3;

/// The status field's spinning indicator: twelve spokes, the brightest one turning while shown.
class Spinner final : public QWidget
{
public:
    explicit Spinner(QWidget *parent)
        : QWidget(parent)
        , m_timer(new QTimer(this))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Twelve steps of 80 ms make one turn in just under a second.
        m_timer->setInterval(80);
        QObject::connect(m_timer, &QTimer::timeout, this, [this] {
            m_step = (m_step + 1) % kSpokes;
            update();
        });
    }

    // May be called while hidden, as customInit does: only the flag is set then, and the timer
    // waits for showEvent.
    void start() { m_running = true; followVisibility(); }

protected:
    void showEvent(QShowEvent *) override { followVisibility(); }
    void hideEvent(QHideEvent *) override { followVisibility(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(width() / 2.0, height() / 2.0);
        // One pixel stays free at the rim for the round pen caps. In a 16 by 16 widget outer is 7,
        // and a spoke runs from 3.15 to 7 from the centre.
        const qreal outer = std::min(width(), height()) / 2.0 - 1;
        QPen pen(QColor(238, 238, 238));
        pen.setWidthF(1.6);
        pen.setCapStyle(Qt::RoundCap);
        for (int spoke = 0; spoke < kSpokes; ++spoke) {
            QColor colour = pen.color();
            // Opacity grows with the distance from m_step, counted modulo 12; adding kSpokes keeps
            // the operand from going negative. With m_step 3, spoke 3 gets 0.2, spoke 4 about 0.27
            // and spoke 2, eleven steps on, about 0.93.
            colour.setAlphaF(float(0.2 + 0.8 * ((spoke + kSpokes - m_step) % kSpokes) / kSpokes));
            pen.setColor(colour);
            painter.setPen(pen);
            painter.drawLine(QPointF(0, -outer * 0.45), QPointF(0, -outer));
            painter.rotate(360.0 / kSpokes);
        }
    }

private:
    static constexpr int kSpokes = 12;

    // The timer only ticks while the spinner can be seen.
    void followVisibility()
    {
        if (m_running && isVisible())
            m_timer->start();
        else
            m_timer->stop();
    }

    QTimer *m_timer;
    int m_step = 0;
    bool m_running = false;
};

} // namespace

MainProgressView::MainProgressView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("mainProgressView"));
    m_spinner = new Spinner(this);
    m_spinner->setObjectName(QStringLiteral("spinner"));
    m_spinner->hide();
    m_popoverButton = new IconButton(this);
    m_popoverButton->setObjectName(QStringLiteral("popoverButton"));
    // The popover has no content of its own yet: its anchor stays out of sight.
    m_popoverButton->hide();
    connect(m_popoverButton, &QAbstractButton::clicked, this, &MainProgressView::showPopoverView);
    resize(int(kMinimumWidth), kFieldHeight);
}

// Defined here because the header only forward-declares Popover, and unique_ptr needs the complete
// type to delete it.
MainProgressView::~MainProgressView() = default;

void MainProgressView::customInit()
{
    m_informationQueue.clear();
    const qreal ratio = devicePixelRatioF();
    m_backgroundLeftImage = SkinImages::imageNamed(QStringLiteral("flat_status_field_left"), ratio);
    m_backgroundCenterImage =
        SkinImages::imageNamed(QStringLiteral("flat_status_field_center"), ratio);
    m_backgroundRightImage =
        SkinImages::imageNamed(QStringLiteral("flat_status_field_right"), ratio);
    m_popover = std::make_unique<Popover>(this);
    m_popover->setContentWidget(new CustomPopoverViewController);
    m_popover->setBehavior(Popover::Transient);
    m_popover->setAnimates(true);
    m_spinner->hide();
    static_cast<Spinner *>(m_spinner)->start();
    createFontAttributes();
    restoreStateToDefault();
    if (parentWidget() && parentWidget() != m_watchedParent) {
        // Keeps the field centred when its parent changes size, as flexible margins would.
        m_watchedParent = parentWidget();
        // The QPointer turns null if the parent goes away. A second customInit under the same
        // parent does not install the filter again.
        m_watchedParent->installEventFilter(this);
    }
}

void MainProgressView::createFontAttributes()
{
    m_textColor = QColor::fromRgbF(14.0f / 15.0f, 14.0f / 15.0f, 14.0f / 15.0f, 1.0f);
    m_shadowColor = QColor::fromRgbF(0, 0, 0, 0.75f);
    // The platform's upward offset of one point: the shadow lies above the text.
    m_shadowOffset = QPointF(0, -1);
    // The size is fixed in pixels, so the text keeps fitting the 26 pixel high field whatever the
    // application's font size is.
    m_font = font();
    m_font.setBold(true);
    m_font.setPixelSize(11);
}

// Counts distinct images, so one placed on three spreads counts once. Without a document or its
// managers the counts stay 0 and the text is still built.
QString MainProgressView::albumSummary() const
{
    qint64 spreads = 0;
    qint64 total = 0;
    QSet<QString> used;
    if (m_document) {
        if (AlbumManager *album = m_document->albumManager()) {
            spreads = album->currentSpreadsCount();
            // Images waiting in the ghost spread are not in the album yet.
            const QList<SpreadElementPtr> all = album->spreadsForCurrentPublishingDestination();
            for (const SpreadElementPtr &spread : all) {
                if (!spread)
                    continue;
                for (const TimelineElementPtr &element : spread->timelineElements()) {
                    if (element)
                        used.insert(element->imageUUID());
                }
            }
        }
        if (ImagesManager *images = m_document->imagesManager())
            total = images->arrayUUIDs().size();
    }
    const qint64 usedCount = used.size();
    const QString spreadsText =
        localized(spreads == 1 ? "ProgressViewSpread" : "ProgressViewSpreads").arg(spreads);
    const QString imagesText =
        localized(usedCount == 1 ? "ProgressViewImageUsed" : "ProgressViewImagesUsed")
            .arg(usedCount)
            .arg(total);
    return spreadsText + QLatin1Char(' ') + imagesText;
}

// Drops every queued message and computes the summary anew, which also refreshes its counts. The
// text on screen changes only with the next displayCurrentState.
void MainProgressView::restoreStateToDefault()
{
    m_informationQueue.clear();
    m_informationQueue.append({.value = albumSummary(), .priority = kSummaryState});
    setSpinnerShown(false);
    m_currentState = kSummaryState;
}

void MainProgressView::removeEntryOfState(qint32 state)
{
    const qint64 position = indexOfObjectInQueueWithValue(state);
    if (position != kNotFound)
        m_informationQueue.removeAt(position);
}

void MainProgressView::moveEntryToEnd(qint64 position)
{
    // The entry is copied before removeAt, which would invalidate a reference to it. The position
    // must exist; both callers have ruled out kNotFound.
    const QueueEntry entry = m_informationQueue.at(position);
    m_informationQueue.removeAt(position);
    m_informationQueue.append(entry);
}

void MainProgressView::updateInformationQueueWithState(qint32 state,
                                                       const std::optional<QString> &info)
{
    // This value is written to m_currentState at the end and so overrides what
    // updateInformationQueue or restoreStateToDefault set on the way.
    qint32 recorded = state;
    if (!info) {
        updateInformationQueue();
    } else {
        m_currentTextLabel = *info;
        const QueueEntry entry{.value = *info, .priority = state};
        // The newest of these messages goes to the end and is shown. The spinner follows state 3
        // only: a drag message hides it, while the loading entry stays queued and can return
        // later.
        if (state >= kLoadingState && state <= 6) {
            setSpinnerShown(state == kLoadingState);
            removeEntryOfState(state);
            m_informationQueue.append(entry);
        } else if (state == kPickerClosedState || state == kPickerResultState) {
            if (m_currentState == kLoadingState) {
                // A loading message keeps the field.
            } else if (m_currentState == kPickerResultState) {
                // With a picker result current, the next picker message of either kind ends it
                // instead of being queued. A queue of summary and result then shows the summary
                // again.
                removeEntryOfState(kPickerResultState);
                recorded = kSummaryState;
            } else {
                removeEntryOfState(state);
                m_informationQueue.append(entry);
            }
        } else {
            // A text given with state 0, or with one outside 1 to 6, is not queued; a fresh
            // summary takes its place.
            restoreStateToDefault();
        }
    }
    m_currentState = recorded;
    displayCurrentState();
}

void MainProgressView::updateInformationQueue()
{
    // A single remaining entry is not worth ranking: it is replaced by a summary with current
    // counts.
    if (m_informationQueue.size() < 2) {
        restoreStateToDefault();
    } else if (const qint64 loading = indexOfObjectInQueueWithValue(kLoadingState);
               loading != kNotFound) {
        moveEntryToEnd(loading);
        m_currentState = kLoadingState;
        setSpinnerShown(true);
    } else if (const qint64 picker = indexOfObjectInQueueWithValue(kPickerResultState);
               picker != kNotFound) {
        moveEntryToEnd(picker);
        m_currentState = kPickerResultState;
        setSpinnerShown(false);
    } else {
        // Drag messages do not survive this: a queue of summary and state 4 becomes a new summary.
        restoreStateToDefault();
    }
    displayCurrentState();
}

qint64 MainProgressView::indexOfObjectInQueueWithValue(qint32 state) const
{
    std::optional<QueueEntry> lastMatch;
    for (const QueueEntry &entry : m_informationQueue) {
        if (entry.priority == state)
            lastMatch = entry;
    }
    if (!lastMatch)
        return kNotFound;
    // indexOf compares text and state, which finds the same entry as long as each state occurs
    // once. The value for a missing entry is the largest qint64, so test against kNotFound and not
    // for a negative number.
    return m_informationQueue.indexOf(*lastMatch);
}

qreal MainProgressView::textWidth(const QString &text) const
{
    const QFontMetricsF metrics(m_font);
    // No word wrap is requested, so the 1000 wide rectangle does not limit the result.
    return metrics.boundingRect(QRectF(0, 0, 1000, height()), Qt::AlignLeft | Qt::AlignTop, text)
        .width();
}

qreal MainProgressView::fieldWidthForTextWidth(qreal textWidth)
{
    // The field starts to grow beyond a text width of 275: a text of 200 keeps 355, one of 300
    // gives 380.
    return std::max(kMinimumWidth, textWidth + kTextPadding);
}

void MainProgressView::displayCurrentState()
{
    if (!m_informationQueue.isEmpty())
        m_currentTextLabel = m_informationQueue.constLast().value;
    const qreal width = fieldWidthForTextWidth(textWidth(m_currentTextLabel));
    resize(qRound(width), height());
    // Centring reads the new width, so it has to follow the resize.
    centreInParent();
    update();
}

void MainProgressView::centreInParent()
{
    const QWidget *parent = parentWidget();
    if (!parent)
        return;
    move(qRound((parent->width() - width()) / 2.0), qRound((parent->height() - height()) / 2.0));
    // In a field 26 high the spinner lies 5 below the top.
    m_spinner->setGeometry(10, (height() - 16) / 2, 16, 16);
}

void MainProgressView::setSpinnerShown(bool shown)
{
    m_spinner->setVisible(shown);
}

void MainProgressView::showPopoverView()
{
    if (m_popover)
        m_popover->showRelativeToRect(m_popoverButton->rect(), m_popoverButton,
                                      Popover::MaxYEdge);
}

void MainProgressView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF bounds = rect();
    if (!m_backgroundLeftImage.isNull() && !m_backgroundCenterImage.isNull()
        && !m_backgroundRightImage.isNull())
        SkinImages::drawThreePartImage(&painter, bounds, m_backgroundLeftImage,
                                       m_backgroundCenterImage, m_backgroundRightImage);
    const qreal measured = textWidth(m_currentTextLabel);
    // The text box lies from 8 points below the field's bottom up to 22 points above it.
    const QRectF box(std::round(float((bounds.width() - measured) / 2)), bounds.height() - 22,
                     measured, 30);
    painter.setFont(m_font);
    painter.setPen(m_shadowColor);
    // The shadow is drawn first so that the text covers it.
    painter.drawText(box.translated(m_shadowOffset), Qt::AlignLeft | Qt::AlignTop,
                     m_currentTextLabel);
    painter.setPen(m_textColor);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, m_currentTextLabel);
}

void MainProgressView::mousePressEvent(QMouseEvent *event)
{
    // Accepting keeps the click from travelling on to the parent widget, which QWidget's default
    // would allow.
    event->accept();
}

void MainProgressView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

bool MainProgressView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedParent && event->type() == QEvent::Resize)
        centreInParent();
    return QWidget::eventFilter(watched, event);
}

void MainProgressView::imagesManagerDidUpdateCountOfLoadedImages(ImagesManager *, qint64,
                                                                 qint64 totalCount)
{
    // Runs on a worker thread, so no widget is touched here; the total is captured by value for
    // the later call.
    Dispatch::main(this, [this, totalCount] { showLoadingProgress(totalCount); });
}

void MainProgressView::imagesManagerDidFinishImporting(ImagesManager *)
{
    // Queued, never waited for: the main thread may be running the import's modal window.
    Dispatch::main(this, [this] { finishLoadingProgress(); });
}

void MainProgressView::showLoadingProgress(qint64 totalCount)
{
    // Drag feedback, states 4 to 6, keeps the field: progress reports are dropped until the state
    // changes.
    if (m_currentState < kSummaryState || m_currentState > kLoadingState)
        return;
    updateInformationQueueWithState(kLoadingState,
                                    localized("ProgressViewLoadingImages").arg(totalCount));
}

void MainProgressView::finishLoadingProgress()
{
    const qint64 loading = indexOfObjectInQueueWithValue(kLoadingState);
    if (loading != kNotFound) {
        // The loading entry must go before the queue is weighed again below, or it would be chosen
        // once more and bring the spinner back.
        m_informationQueue.removeAt(loading);
        setSpinnerShown(false);
    }
    if (m_document) {
        if (ProjectDocumentWindow *window = m_document->docwindow())
            window->updateTimelineView();
    }
    updateInformationQueueWithState(kSummaryState, std::nullopt);
}
