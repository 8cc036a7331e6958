/*
 * Shows a canvas scene in a graphics view and steers what lies round it: scrollers, quick buttons,
 * tool palette and rulers. The constructor builds the canvas and the controls, but the manager's
 * delegates and undo observation are connected only when the entry transition begins. A scroll
 * goes through the visibility check, which may pull the view back, and is then reported through
 * `contentViewDidMoveContent`. A resize tiles the floating controls, shifts the spread by the
 * change in size and sends the same report. Flags stop tiling and the visibility check from
 * re-entering themselves, since both can trigger the events that started them. The transitions
 * compute ruler frames first and then animate towards them.
 */
#include "DVDesignerAreaScrollView.h"

#include "DVAnimationManipulator.h"
#include "DVAnimationTransaction.h"
#include "DVCanvasGeometry.h"
#include "DVContentView.h"
#include "DVDesignerAreaScrollViewDelegate.h"
#include "DVSpreadContentView.h"
#include "DVViewModeButton.h"

#include <designer/model/DVManager.h>
#include <designer/tools/DVSelectionTool.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/ScrollViewScrollbar.h>
#include <platform/KeyedArchive.h>
#include <platform/UndoManager.h>
#include <ui/controls/CustomMinMaxScroller.h>
#include <ui/controls/SkinImages.h>

#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>

namespace {

constexpr int kQuickButtonSide = 24;
constexpr int kQuickButtonMargin = 8;

} // namespace

DVDesignerAreaScrollView::DVDesignerAreaScrollView(QWidget *parent)
    : QGraphicsView(parent)
{
    setFrameShape(QFrame::NoFrame);
    // With both anchors off, Qt does not scroll by itself when the transform or the size changes.
    // The position is then set in one place only: `resizeEvent` hands the size change to the
    // canvas, and an anchor would add a second shift on top.
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    // One rectangle round all that changed per frame: a drag moves a frame, its badges and the
    // selection box together, and one pass over their joint area paints faster than several.
    setViewportUpdateMode(QGraphicsView::BoundingRectViewportUpdate);
    // Handle cursors follow the pointer without a button held.
    viewport()->setMouseTracking(true);
    // The grey area of the main view shows through the canvas round the spread while the
    // designer opens and closes; in between the canvas paints it (setCanvasBackgroundColor).
    setBackgroundBrush(Qt::NoBrush);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);

    // `setHorizontalScrollBar` and `setVerticalScrollBar` delete the bars they replace and take
    // over the new ones, so the connections below must be made to these two objects and not to the
    // view's initial bars.
    m_horizontalScroller = new CustomMinMaxScroller(Qt::Horizontal, this);
    m_verticalScroller = new CustomMinMaxScroller(Qt::Vertical, this);
    setHorizontalScrollBar(m_horizontalScroller);
    setVerticalScrollBar(m_verticalScroller);

    m_designerContentView = new DVContentView(this);
    m_designerContentView->setDelegate(this);
    m_designerContentView->setDesignerScroll(this);
    // `setScene` does not take ownership; the canvas is deleted explicitly in the destructor.
    setScene(m_designerContentView);

    connect(m_horizontalScroller, &QScrollBar::valueChanged, this,
            &DVDesignerAreaScrollView::designerContentDidScroll);
    connect(m_verticalScroller, &QScrollBar::valueChanged, this,
            &DVDesignerAreaScrollView::designerContentDidScroll);

    const qreal density = devicePixelRatioF();
    m_realSizeModeButton = new DVViewModeButton(this);
    const QPixmap realSize = SkinImages::imageNamed(QStringLiteral("realsize_hover"), density);
    // Pressed and default state share one picture, so pressing does not change the button's image.
    // The pixmaps are chosen for the pixel density at construction.
    m_realSizeModeButton->setPressedImage(realSize);
    m_realSizeModeButton->setDefaultImage(realSize);
    m_realSizeModeButton->showDefaultImage();
    m_fitModeButton = new DVViewModeButton(this);
    const QPixmap fit = SkinImages::imageNamed(QStringLiteral("fullspreadview_hover"), density);
    m_fitModeButton->setPressedImage(fit);
    m_fitModeButton->setDefaultImage(fit);
    m_fitModeButton->showDefaultImage();
    m_bleedModeButton = new QPushButton(this);
    m_bleedModeButton->setCheckable(true);
    m_bleedModeButton->setFlat(true);
    // A click on the button must not take the keyboard focus from the canvas.
    m_bleedModeButton->setFocusPolicy(Qt::NoFocus);
    connect(m_fitModeButton, &QAbstractButton::clicked, this,
            &DVDesignerAreaScrollView::fitModePressed);
    connect(m_realSizeModeButton, &QAbstractButton::clicked, this,
            &DVDesignerAreaScrollView::scaleContentToRealSize);
    // `clicked` is emitted for the user's presses but not for `setChecked`, so code that sets the
    // button's state does not flip the bleed mode again.
    connect(m_bleedModeButton, &QAbstractButton::clicked, this,
            &DVDesignerAreaScrollView::bleedModePressed);
    updateBleedModeStateButton();
    m_lockValidationSpreadPosition = false;
}

// The canvas is taken down here and not left to Qt's deletion of children, which runs only after
// this class's members and delegate interfaces are gone. The order is: stop undo notifications,
// cut the callbacks, detach the scene, delete it.
DVDesignerAreaScrollView::~DVDesignerAreaScrollView()
{
    stopObservingUndoManager();
    // The canvas's items call back into this view while they go.
    m_designerContentView->setDelegate(nullptr);
    setScene(nullptr);
    delete m_designerContentView;
}

void DVDesignerAreaScrollView::setDesignerManager(DVManager *manager)
{
    // Only stores the manager and passes it to the canvas; the manager does not report to this
    // view until `beginTransitionWithSpreadViewFrame` sets the delegates.
    m_designerManager = manager;
    m_designerContentView->setDesignerManager(manager);
}

void DVDesignerAreaScrollView::setDesignerInstrumentsView(QWidget *palette)
{
    // Without this test, setting the current palette again would delete the very widget being
    // installed.
    if (m_designerInstrumentsView == palette)
        return;
    delete m_designerInstrumentsView;
    m_designerInstrumentsView = palette;
    if (palette) {
        palette->setParent(this);
        // `setParent` hides a widget, so it has to be shown again explicitly.
        palette->show();
        palette->raise();
    }
}

void DVDesignerAreaScrollView::setControlPanelView(QWidget *panel)
{
    m_controlPanelView = panel;
}

QRectF DVDesignerAreaScrollView::documentVisibleRect() const
{
    // Scroller values are used directly as canvas coordinates, one unit to a viewport pixel:
    // values 300 and 120 with an 800 x 600 viewport give the rectangle (300, 120, 800, 600). The
    // limits and `scrollCanvasToPoint` rely on this.
    return QRectF(QPointF(m_horizontalScroller->value(), m_verticalScroller->value()),
                  QSizeF(viewport()->size()));
}

void DVDesignerAreaScrollView::setCanvasBackgroundColor(const QColor &color)
{
    // The viewport covers this view edge to edge (the scrollers float over it): with both
    // opaque, nothing beneath them is painted when the canvas changes.
    setAttribute(Qt::WA_OpaquePaintEvent, color.isValid());
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, color.isValid());
    m_designerContentView->setCanvasBackgroundColor(color);
    viewport()->update();
}

QColor DVDesignerAreaScrollView::canvasBackgroundColor() const
{
    return m_designerContentView->canvasBackgroundColor();
}

QRect DVDesignerAreaScrollView::scrollersCorner() const
{
    // As the scroll area lays it out: both scrollers shown, neither of them transient.
    QWidget *horizontal = m_horizontalScroller->parentWidget();
    QWidget *vertical = m_verticalScroller->parentWidget();
    // `isVisibleTo` asks whether the bars would show if this view did, so the answer does not
    // depend on the window being on screen. A corner widget or transient scrollers leave no corner
    // to paint.
    if (!horizontal || !vertical || !horizontal->isVisibleTo(this) || !vertical->isVisibleTo(this)
        || cornerWidget() || style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this))
        return QRect();
    const QSize extent(m_verticalScroller->sizeHint().width(),
                       m_horizontalScroller->sizeHint().height());
    const QRect bounds = contentsRect();
    // `QRect::bottomRight` is the last pixel inside, one short of the edge, hence the added (1,
    // 1). With contents of 800 x 600 at the origin and scrollers 16 thick: (799, 599) becomes
    // (800, 600), and the corner starts at (784, 584).
    return QRect(bounds.bottomRight() + QPoint(1, 1) - QPoint(extent.width(), extent.height()),
                 extent);
}

void DVDesignerAreaScrollView::drawBackground(QPainter *painter, const QRectF &rect)
{
    QGraphicsView::drawBackground(painter, rect);
    if (!canvasBackgroundColor().isValid())
        return;
    // The scroll area paints the corner between its scrollers beneath the viewport, where it
    // showed through the canvas's grey; the opaque canvas paints it in its place.
    const QRect corner = scrollersCorner().translated(-viewport()->pos());
    // `rect` is in scene coordinates while the corner is in viewport pixels, so the corner is
    // mapped before the two are compared.
    if (corner.isEmpty() || !mapToScene(corner).boundingRect().intersects(rect))
        return;
    QStyleOption option;
    option.initFrom(this);
    option.rect = corner;
    painter->save();
    // The painter arrives with the scene transform; the corner is in viewport pixels and would
    // otherwise be drawn shifted by the scroll position. `save` and `restore` keep this from the
    // rest of the painting.
    painter->resetTransform();
    style()->drawPrimitive(QStyle::PE_PanelScrollAreaCorner, &option, painter, this);
    painter->restore();
}

void DVDesignerAreaScrollView::scrollCanvasToPoint(const QPointF &canvasPoint)
{
    // Each `setValue` clamps to the scroller's range, so the canvas may stop short of the point.
    // Each changed value also emits `valueChanged` at once: the handler for the horizontal move
    // runs while the vertical value is still the old one.
    m_horizontalScroller->setValue(int(std::lround(canvasPoint.x())));
    m_verticalScroller->setValue(int(std::lround(canvasPoint.y())));
}

QRectF DVDesignerAreaScrollView::canvasRectForScrollViewRect(const QRectF &rect) const
{
    return m_designerContentView->correctInitializeLayerFrame(rect);
}

// Layout

bool DVDesignerAreaScrollView::event(QEvent *event)
{
    // The base class handles the event first, so that its own layout is done before `tile` places
    // the scrollers and buttons.
    const bool handled = QGraphicsView::event(event);
    if (ScrollViewScrollbar::isTilingEvent(event))
        tile();
    return handled;
}

void DVDesignerAreaScrollView::tile()
{
    // Moving the scrollers can send events that lead back here through `event`; the flag ends that
    // recursion.
    if (m_tiling)
        return;
    m_tiling = true;
    ScrollViewScrollbar::tileCustomScroller(this, [] {});
    placeQuickButtons();
    // `placeQuickButtons` raises each button, so the palette must be raised afterwards to stay
    // above them.
    if (m_designerInstrumentsView)
        m_designerInstrumentsView->raise();
    m_tiling = false;
}

void DVDesignerAreaScrollView::placeQuickButtons()
{
    // The vertical scroller's width stands for the thickness of both scrollers. In a view 800 wide
    // with a scroller of 16, the bleed button gets x = 800 - 16 - 8 - 24 = 752; each further
    // button lies 24 + 4 = 28 to the left, so real size is at 724 and fit at 696. Hidden buttons
    // keep their slot.
    const int scroller = m_verticalScroller->sizeHint().width();
    int x = width() - scroller - kQuickButtonMargin - kQuickButtonSide;
    const int y = height() - scroller - kQuickButtonMargin - kQuickButtonSide;
    for (QAbstractButton *button : {static_cast<QAbstractButton *>(m_bleedModeButton),
                                    static_cast<QAbstractButton *>(m_realSizeModeButton),
                                    static_cast<QAbstractButton *>(m_fitModeButton)}) {
        button->setGeometry(x, y, kQuickButtonSide, kQuickButtonSide);
        button->raise();
        x -= kQuickButtonSide + kQuickButtonMargin / 2;
    }
}

void DVDesignerAreaScrollView::resizeEvent(QResizeEvent *event)
{
    // The first resize has no earlier size and counts as no change, so the spread is not shifted.
    // Later ones pass the difference: 800 x 600 to 1000 x 650 gives (200, 50).
    const QSize old = m_lastSize.isValid() ? m_lastSize : event->size();
    QGraphicsView::resizeEvent(event);
    m_lastSize = event->size();
    tile();
    m_designerContentView->updateSpreadLayerFrameWithDelta(
        QPointF(event->size().width() - old.width(), event->size().height() - old.height()));
    // Reported directly, because a resize can leave both scroller values unchanged, and then no
    // `valueChanged` would announce the move.
    contentViewDidMoveContent(m_designerContentView);
    updateWindowTitle();
    keepPaletteClearOfRulers();
}

void DVDesignerAreaScrollView::keepPaletteClearOfRulers()
{
    if (!m_designerInstrumentsView)
        return;
    std::optional<double> topRulerBottom;
    if (m_topRulerView) {
        const QRect ruler = m_topRulerView->geometry();
        // The ruler and the palette have different parents, so the ruler's bottom edge is
        // converted to the palette parent's coordinates. `mapFrom` requires the ruler's parent to
        // be an ancestor of the palette's parent.
        const QPoint bottom = m_designerInstrumentsView->parentWidget()->mapFrom(
            m_topRulerView->parentWidget(), QPoint(ruler.x(), ruler.y() + ruler.height()));
        topRulerBottom = bottom.y();
    }
    const QRectF frame = DVCanvasGeometry::paletteFrameClearOfRulers(
        QRectF(m_designerInstrumentsView->geometry()), topRulerBottom);
    m_designerInstrumentsView->setGeometry(frame.toRect());
}

// Scrolling limits

void DVDesignerAreaScrollView::designerContentDidScroll()
{
    // The lock suppresses the move report as well as the check.
    if (m_lockValidationSpreadPosition)
        return;
    // The check comes first so that the report after it finds the corrected position. Scrolls made
    // inside the check come through here too: their nested check returns at once, but they are
    // still reported.
    checkVisbleSpreadPart();
    contentViewDidMoveContent(m_designerContentView);
}

void DVDesignerAreaScrollView::resetMinMaxSliderValues()
{
    // -1 lies outside the 0 to 1 span that the check sets, and clears limits left from an earlier
    // scroll position.
    for (CustomMinMaxScroller *scroller : {m_horizontalScroller, m_verticalScroller}) {
        scroller->setMinValue(-1);
        scroller->setMaxValue(-1);
    }
}

void DVDesignerAreaScrollView::checkVisbleSpreadPart()
{
    // Pulling the view back scrolls again; that scroll is part of this check.
    if (m_checkingVisiblePart)
        return;
    // Limits are cleared even when there is no spread or the limits are switched off, so stale
    // ones never outlive a check.
    resetMinMaxSliderValues();
    const DVSpreadContentView *spread = m_designerContentView->spreadLayer();
    if (!spread)
        return;
    const QRectF s = spread->frame();
    QRectF v = documentVisibleRect();
    const double keep = DVCanvasGeometry::kVisibleSpreadPart;
    // Each flag says that less than `keep` of the spread is left at one edge of the view: `a`
    // left, `b` right, `c` top, `d` bottom. With `keep` at 100, a spread ending at x = 1000 and a
    // view starting at 950 leave 50, so `a` holds and the view goes back to 900.
    const bool a = s.right() - v.left() < keep;
    const bool b = v.right() - s.left() < keep;
    const bool c = s.bottom() - v.top() < keep;
    const bool d = v.bottom() - s.top() < keep;
    if (!m_isAllowDetectScrollersNotifications)
        return;
    m_checkingVisiblePart = true;
    if (a) {
        scrollCanvasToPoint(QPointF(s.right() - keep, v.top()));
        // Read after the scroll, so the limit is the pulled-back position and not the one the user
        // reached.
        m_horizontalScroller->setMaxValue(double(float(m_horizontalScroller->floatValue())));
        m_horizontalScroller->setMinValue(0);
    } else if (b) {
        // The view's right edge must lie `keep` past the spread's left edge. For a spread starting
        // at 1000, `keep` 100 and a view 800 wide, the view starts at 1000 + 100 - 800 = 300.
        scrollCanvasToPoint(QPointF(s.left() + keep - v.width(), v.top()));
        m_horizontalScroller->setMaxValue(1);
        m_horizontalScroller->setMinValue(double(float(m_horizontalScroller->floatValue())));
    }
    // Read again because the horizontal correction may have moved the view; with the old
    // `v.left()` the vertical scroll would undo it.
    v = documentVisibleRect();
    if (c) {
        scrollCanvasToPoint(QPointF(v.left(), s.bottom() - keep));
        m_verticalScroller->setMaxValue(double(float(m_verticalScroller->floatValue())));
        m_verticalScroller->setMinValue(0);
    } else if (d) {
        scrollCanvasToPoint(QPointF(v.left(), s.top() + keep - v.height()));
        m_verticalScroller->setMaxValue(1);
        m_verticalScroller->setMinValue(double(float(m_verticalScroller->floatValue())));
    }
    m_checkingVisiblePart = false;
}

// Opening and leaving

void DVDesignerAreaScrollView::beginTransitionWithSpreadViewFrame(const QRectF &spreadViewFrame,
                                                                  const QRectF &startMainFrame,
                                                                  const QRectF &endMainFrame,
                                                                  const QImage &proxyImage,
                                                                  bool animated)
{
    Q_UNUSED(startMainFrame)
    setFocus(Qt::OtherFocusReason);
    // The canvas gets its starting frame and the manager before the delegates are connected and
    // before the transition runs.
    m_designerContentView->setInitialFrame(spreadViewFrame);
    m_designerContentView->setDesignerManager(m_designerManager);
    if (m_designerManager) {
        if (const DVTemplateLayoutPtr &layout = m_designerManager->designerLayout())
            layout->setDelegate(this);
        if (DVDropManager *dropManager = m_designerManager->dropManager())
            dropManager->setDropingDelegate(this);
        if (DVSelectionTool *tool = DVSelectionTool::fromManager(*m_designerManager))
            tool->setLivePreviewDelegate(this);
        m_designerManager->setDelegate(this);
        observeUndoManager(m_designerManager->undoManager());
    }
    m_designerContentView->runSpreadViewTransition(spreadViewFrame, proxyImage, animated);
    placePaletteFromStoredSetting();

    // Without animation the same steps run with a duration of zero.
    const double duration = animated ? DVAnimationManipulator::defaultAnimationDuration() : 0.0;
    if (m_designerInstrumentsView) {
        // Made transparent before being shown, so that it does not flash at full opacity ahead of
        // the fade.
        DVAnimationManipulator::setViewAlpha(m_designerInstrumentsView, 0.0);
        m_designerInstrumentsView->show();
    }
    // The left ruler is first put where it belongs for the starting frame; the top ruler moves
    // from wherever it is.
    if (m_leftRulerView)
        m_leftRulerView->setGeometry(transitionRulersFrame(m_leftRulerView, startMainFrame).toRect());
    for (QWidget *ruler : {m_leftRulerView.data(), m_topRulerView.data()}) {
        if (!ruler)
            continue;
        DVAnimationManipulator::setViewAlpha(ruler, 0.0);
        ruler->show();
    }
    for (QWidget *view : {m_designerInstrumentsView.data(), m_leftRulerView.data(),
                          m_topRulerView.data()})
        DVAnimationManipulator::fadeInForView(view, duration);
    // Both end frames are fixed before the animation starts, as `transitionRulersFrame` reads the
    // ruler's current position and size, which the animation changes.
    const QRectF leftEnd = transitionRulersFrame(m_leftRulerView, endMainFrame);
    const QRectF topEnd = transitionRulersFrame(m_topRulerView, endMainFrame);
    // The rulers belong to another view and may be destroyed while the animation runs, so the
    // completion tests these pointers before use.
    QPointer<QWidget> left(m_leftRulerView);
    QPointer<QWidget> top(m_topRulerView);
    DVAnimationManipulator::animationTransactionWithDuratuin(
        duration,
        [left, top, leftEnd, topEnd](DVAnimationTransaction &transaction) {
            transaction.setValue(left, "geometry", leftEnd.toRect());
            transaction.setValue(top, "geometry", topEnd.toRect());
        },
        this,
        [this, left, top, leftEnd, topEnd] {
            if (left)
                left->setGeometry(leftEnd.toRect());
            if (top)
                top->setGeometry(topEnd.toRect());
            if (m_designerInstrumentsView)
                m_designerInstrumentsView->raise();
        });
    updateBleedModeStateButton();
}

void DVDesignerAreaScrollView::placePaletteFromStoredSetting()
{
    if (!m_designerInstrumentsView)
        return;
    const QRectF stored = GeometryText::rectFromString(
        DefaultsCenter::sharedInstance().designerInstrumentsPanelFrame());
    // No value means the stored rectangle gives no usable frame for this view size; the palette
    // then keeps its geometry.
    if (const std::optional<QRectF> frame =
            DVCanvasGeometry::paletteFrameFromStoredRect(stored, QSizeF(size())))
        m_designerInstrumentsView->setGeometry(frame->toRect());
}

void DVDesignerAreaScrollView::postProcessTransition()
{
    if (!m_designerManager || !m_delegate)
        return;
    const DVParameters &parameters = m_designerManager->parameters();
    // The flag is only read here, so this should be called once per entry: the spread element is
    // handed to the delegate on each call that finds it set.
    if (parameters.createdAsEmpty)
        m_delegate->designerAreaShouldAddSpreadElement(parameters.spreadElement);
}

void DVDesignerAreaScrollView::beginBackTransitionWithSpreadViewFrame(
    const QRectF &spreadViewFrame, const QRectF &startMainFrame, const QRectF &endMainFrame,
    bool animated)
{
    Q_UNUSED(startMainFrame)
    stopObservingUndoManager();
    // Undo observation has already ended, so undo activity during the way out no longer reaches
    // this view.
    m_designerContentView->runBackSpreadViewTransition(spreadViewFrame, animated);
    const double duration = animated ? DVAnimationManipulator::defaultAnimationDuration() : 0.0;
    for (QWidget *view : {m_designerInstrumentsView.data(), m_leftRulerView.data(),
                          m_topRulerView.data()})
        DVAnimationManipulator::fadeOutForView(view, duration);
    // Only the left ruler moves on the way out; the top one just fades where it is.
    const QRectF leftEnd = transitionRulersFrame(m_leftRulerView, endMainFrame);
    QPointer<QWidget> left(m_leftRulerView);
    DVAnimationManipulator::animationTransactionWithDuratuin(
        duration, [left, leftEnd](DVAnimationTransaction &transaction) {
            transaction.setValue(left, "geometry", leftEnd.toRect());
        });
}

QRectF DVDesignerAreaScrollView::transitionRulersFrame(QWidget *ruler,
                                                       const QRectF &accordingToFrame) const
{
    // Callers pass the ruler members unchecked; a missing ruler gives an empty rectangle.
    if (!ruler)
        return QRectF();
    const QWidget *parent = parentWidget();
    const QSizeF parentSize = parent ? QSizeF(parent->size()) : QSizeF(size());
    // Any ruler other than the top one is laid out as the left one. Only the size of
    // `accordingToFrame` counts, not its position.
    return DVCanvasGeometry::transitionRulersFrame(ruler == m_topRulerView, ruler->x(),
                                                   QSizeF(ruler->size()), parentSize,
                                                   accordingToFrame.size(), width());
}

// Selection and the project window's calls

void DVDesignerAreaScrollView::updateContextViewSelection()
{
    m_designerContentView->updateContentView();
}

void DVDesignerAreaScrollView::updateSpreadSelection()
{
    m_designerContentView->deselectAll();
    updateContextViewSelection();
}

void DVDesignerAreaScrollView::updateSelectionBoxForFrames(const QList<DVRootLayer *> &layers)
{
    // The old selection is cleared first, then each layer gets its selected look, and last the
    // shared selection is built. An empty list therefore leaves nothing marked as selected by this
    // method.
    m_designerContentView->deselectAll();
    for (DVRootLayer *layer : layers)
        updateLayer(layer, true);
    m_designerContentView->createSelectionForFrames(layers);
}
