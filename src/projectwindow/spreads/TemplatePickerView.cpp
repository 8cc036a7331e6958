/*
 * Lets the user try layouts on one spread and reports the one picked. The constructor makes the
 * two rows and the revert timer; customInit needs the widget to be inside its window already,
 * because it finds the project window and document through window(). After that setSpreadView
 * names the spread, and updateWithExactMatchLayouts fills the rows and marks the current layout.
 * Pointer entry puts a temporary layout on the spread, exit starts the timer, and the timeout
 * clears that layout again. A choice changes nothing here and only goes on to the delegate.
 */
#include "TemplatePickerView.h"

#include "ShadowView.h"
#include "SpreadView.h"
#include "TemplatePickerGeometry.h"

#include <album/SpreadElement.h>
#include <document/FVProjectDocument.h>
#include <foundation/LocalizedStrings.h>
#include <librarydb/TemplatesManager.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/ScrollSyncHandler.h>
#include <ui/controls/SkinImages.h>

#include <QPainter>
#include <QPainterPath>
#include <QTextOption>
#include <QTimer>

namespace {

// Hue and saturation are zero, so the HSV value alone sets the shade; brightness runs from 0 for
// black to 1 for white.
QColor templatePickerGrey(double brightness)
{
    return QColor::fromHsvF(0, 0, float(brightness));
}

} // namespace

TemplatePickerView::TemplatePickerView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("templatePickerView"));
    m_exactMatchView = new LayoutsView(this);
    m_exactMatchView->setObjectName(QStringLiteral("exactMatchView"));
    m_nonExactMatchView = new LayoutsView(this);
    m_nonExactMatchView->setObjectName(QStringLiteral("nonExactMatchView"));
    m_updateTimer = new QTimer(this);
    m_updateTimer->setSingleShot(true);
    m_updateTimer->setInterval(TemplatePickerGeometry::kPreviewRevertMilliseconds);
    connect(m_updateTimer, &QTimer::timeout, this,
            &TemplatePickerView::updateTimerDidFinishExecution);
}

TemplatePickerView::~TemplatePickerView() = default;

// Meant to run once, after the picker has been placed in its window: every call makes another
// shadow child. In a window that is not an FVProjectWindow the document stays null and the rows
// are given a null parent window.
void TemplatePickerView::customInit()
{
    for (LayoutsView *row : {m_exactMatchView, m_nonExactMatchView}) {
        row->customInit();
        row->setDelegate(this);
    }
    m_exactMatchView->setIsNonExactMatchesTable(false);
    m_nonExactMatchView->setIsNonExactMatchesTable(true);
    auto *projectWindow = qobject_cast<FVProjectWindow *>(window());
    m_document = projectWindow ? projectWindow->document() : nullptr;
    for (LayoutsView *row : {m_exactMatchView, m_nonExactMatchView})
        row->setParentWindow(projectWindow);
    m_backgroundImage = SkinImages::imageNamed(QStringLiteral("template_picker_bg"), 2);
    m_separatorImage = SkinImages::imageNamed(QStringLiteral("horizontal_separator"), 2);
    m_shadowView =
        new ShadowView(1.0, 0.4, QColor::fromRgbF(0, 0, 0, 0.4), this);
    m_shadowView->setFillColor(Qt::transparent);
    m_shadowView->setActive(true);
    // The shadow is created after the rows and would otherwise be stacked over them.
    m_shadowView->lower();
    layoutRows();
}

// The spread view is held by a QPointer, so the answer also falls back to -1 once that view has
// been destroyed.
qint64 TemplatePickerView::spreadIndex() const
{
    return m_spreadView ? m_spreadView->index() : -1;
}

SpreadView *TemplatePickerView::spreadView() const
{
    return m_spreadView;
}

void TemplatePickerView::setSpreadView(SpreadView *cell)
{
    m_spreadView = cell;
    m_exactMatchView->setSpreadView(cell);
    m_nonExactMatchView->setSpreadView(cell);
}

// Only stores the mode. The shadow follows at the next layoutRows and the arrow at the next paint,
// so set it before the resize or repaint that should show it.
void TemplatePickerView::setIsFitMode(bool fitMode)
{
    m_isFitMode = fitMode;
}

// The flag governs what paintEvent draws; it does not hide the widget or its child rows.
void TemplatePickerView::setIsPickerVisible(bool visible)
{
    m_isVisible = visible;
    update();
}

void TemplatePickerView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutRows();
}

void TemplatePickerView::layoutRows()
{
    const double w = width();
    const double h = height();
    // A resize can arrive before customInit has made the shadow, while the rows exist from the
    // constructor on.
    if (m_shadowView)
        m_shadowView->setSourceRect(TemplatePickerGeometry::shadowSourceRect(w, h, m_isFitMode));
    m_exactMatchView->setGeometry(TemplatePickerGeometry::exactRowFrame(w, h).toRect());
    m_nonExactMatchView->setGeometry(TemplatePickerGeometry::nearRowFrame(w, h).toRect());
    for (LayoutsView *row : {m_exactMatchView, m_nonExactMatchView}) {
        row->setTemplatePicker(this);
        row->updateSubviews();
    }
}

// A missing list and an empty one both leave a row without thumbnails, but a missing one also
// skips the marking of the current layout. That layout is null when no spread is set, and is
// passed on as such.
void TemplatePickerView::updateWithExactMatchLayouts(const OptionalLayoutList &exact,
                                                     const OptionalLayoutList &nonExact,
                                                     const OptionalRearrangementList &rearranges)
{
    const SpreadElementPtr spread = m_spreadView ? m_spreadView->spreadElement() : nullptr;
    const TemplateLayoutPtr current = spread ? spread->layout() : nullptr;
    if (exact) {
        m_exactMatchView->updateFromArrayOfLayouts(
            TemplatesManager::sortTemplateByLikeStateLayouts(*exact));
        m_exactMatchView->setSelectedTemplateWithTemplate(current, true);
    } else {
        m_exactMatchView->updateFromArrayOfLayouts({});
    }
    if (nonExact) {
        RearrangementList moves = rearranges.value_or(RearrangementList());
        // The sort gets the rearrangements by pointer along with the layouts, so that each move
        // can stay with its layout; the row must be given the two lists from this same call. The
        // local copy is needed because the argument is const.
        const LayoutList sorted = TemplatesManager::sortTemplateByLikeStateLayouts(*nonExact, &moves);
        m_nonExactMatchView->updateFromArrayOfLayoutsWithRearranges(sorted, moves);
        m_nonExactMatchView->setSelectedTemplateWithTemplate(current, true);
    } else {
        m_nonExactMatchView->updateFromArrayOfLayoutsWithRearranges({}, {});
    }
    // Decides whether paintEvent adds the "not found" message; the exact row has no such message.
    m_hasNonExactMatchesTemplate = nonExact && !nonExact->isEmpty();
    update();
}

// Preview

void TemplatePickerView::refreshActiveArea()
{
    auto *projectWindow = qobject_cast<FVProjectWindow *>(window());
    if (projectWindow && projectWindow->scrollSyncHandler())
        projectWindow->scrollSyncHandler()->updateActiveArea();
}

void TemplatePickerView::mouseEnteredOnTemplateLayout(const TemplateLayoutPtr &layout,
                                                      const std::optional<RearrangementResult> &)
{
    m_mouseDidEnter = true;
    // Moving from one thumbnail to the next starts the timer on exit and stops it here, so the
    // spread does not flip back to its own layout in between.
    stopTimerForTemplateUpdating();
    // The preview keeps the spread's images in their order; the rearrangement is for a choice.
    if (const SpreadElementPtr spread = m_spreadView ? m_spreadView->spreadElement() : nullptr) {
        // Null clears the previous preview, so the new one is not put on top of it.
        spread->updateWithTemporaryLayout(nullptr);
        spread->updateWithTemporaryLayout(layout);
    }
    refreshActiveArea();
}

void TemplatePickerView::mouseExitetFromTemplateLayout()
{
    // An exit counts only after an entry. Once stopUpdateTimer has cleared the flag, a late exit
    // cannot start a revert.
    if (m_mouseDidEnter)
        launchTimerForTemplateUpdating();
    m_mouseDidEnter = false;
}

void TemplatePickerView::launchTimerForTemplateUpdating()
{
    stopTimerForTemplateUpdating();
    m_updateTimer->start();
}

void TemplatePickerView::stopTimerForTemplateUpdating()
{
    m_updateTimer->stop();
}

void TemplatePickerView::updateTimerDidFinishExecution()
{
    m_updateTimer->stop();
    if (const SpreadElementPtr spread = m_spreadView ? m_spreadView->spreadElement() : nullptr)
        spread->updateWithTemporaryLayout(nullptr);
    refreshActiveArea();
}

// Cancels the pending revert without carrying it out: a temporary layout already on the spread
// stays there until something else clears or replaces it.
void TemplatePickerView::stopUpdateTimer()
{
    m_mouseDidEnter = false;
    stopTimerForTemplateUpdating();
}

void TemplatePickerView::layoutsViewDidSelectLayout(LayoutsView *, const TemplateLayoutPtr &layout)
{
    if (m_delegate)
        m_delegate->pickerViewDidSelectLayout(this, layout);
}

// Drawing

void TemplatePickerView::drawTitleText(QPainter &painter, const QString &text,
                                       const QPointF &centreLeft, double maxWidth) const
{
    QFont font = painter.font();
    font.setPixelSize(13);
    painter.setFont(font);
    painter.setPen(templatePickerGrey(0.5));
    // Measures the wrapped text first, so that a title of several lines is still centred on the
    // given y. With a centre of 100 and a height of 30 the top lies at 85.
    const QRectF bounds =
        painter.boundingRect(QRectF(centreLeft.x(), 0, std::max(0.0, maxWidth), height()),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    const QRectF target(centreLeft.x(),
                        TemplatePickerGeometry::roundHalfAway(centreLeft.y() - bounds.height() / 2),
                        std::min(bounds.width(), maxWidth), bounds.height());
    painter.drawText(target, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
}

void TemplatePickerView::paintEvent(QPaintEvent *)
{
    // Nothing is filled first: what the picker leaves out shows the window beneath.
    QPainter painter(this);
    if (!m_isVisible)
        return;
    const double w = width();
    const double h = height();
    const double strip = TemplatePickerGeometry::kTopStrip;
    // The brush tiles the image from the widget's origin rather than from the lower edge of the
    // strip, so the pattern does not start anew at the strip.
    if (!m_backgroundImage.isNull())
        painter.fillRect(QRectF(0, strip, w, h - strip), QBrush(m_backgroundImage));
    if (!m_separatorImage.isNull()) {
        // The save and restore keep the reduced opacity from reaching the titles drawn next.
        painter.save();
        painter.setOpacity(0.65);
        SkinImages::drawThreePartImage(&painter,
                                       QRectF(0, TemplatePickerGeometry::separatorY(h), w, 2),
                                       m_separatorImage, m_separatorImage, m_separatorImage);
        painter.restore();
    }
    const double maxTitle = TemplatePickerGeometry::kTitleMaxWidth;
    drawTitleText(painter, localized("NonExactMatches"),
                  QPointF(TemplatePickerGeometry::kTitleX, TemplatePickerGeometry::nearTitleCentreY(h)),
                  maxTitle);
    drawTitleText(painter, localized("ExactMatches"),
                  QPointF(TemplatePickerGeometry::kTitleX,
                          TemplatePickerGeometry::exactTitleCentreY(h)),
                  maxTitle);
    if (!m_hasNonExactMatchesTemplate)
        drawTitleText(painter, localized("NonExactMatchesTemplatesNotFound"),
                      QPointF(TemplatePickerGeometry::kNotFoundMessageX,
                              TemplatePickerGeometry::nearTitleCentreY(h)),
                      w - 260);
    painter.fillRect(QRectF(0, strip - 1, w, 1), templatePickerGrey(0.29));
    const double apex = TemplatePickerGeometry::arrowApexX(w, m_isFitMode);
    // A triangle 12 wide and 8 high that stands on the strip's lower edge and points up: an apex
    // at x 200 gives a base from 194 to 206. It is painted after the line, and smoothing is
    // switched on only for its slanted sides.
    QPainterPath arrow;
    arrow.moveTo(apex - 6, strip);
    arrow.lineTo(apex, strip - 8);
    arrow.lineTo(apex + 6, strip);
    arrow.closeSubpath();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(arrow, templatePickerGrey(0.75));
}
