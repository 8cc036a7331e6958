/*
 * Shows one spread of an album as a table cell and keeps its frame views in step with the model.
 * updateCellsData fetches the spread, updateFromSpreadElement makes the cell its delegate, and the
 * spread's change notices then rebuild it: views are matched to layers, placed, and filled with
 * images and text. The same image views sit in two lists, m_zArrayImageViews in stacking order and
 * m_arrayImageViews in frame order, and both must change together. Views exist while m_framesBound
 * is set; an unbound cell keeps just the spread and refreshes the output scale factors stored in
 * its elements.
 */
#include "SpreadView.h"

#include "ShadowView.h"
#include "SpreadContentView.h"
#include "SpreadImageView.h"
#include "SpreadTextView.h"
#include "SpreadViewDelegate.h"
#include "SpreadsGeometry.h"
#include "SpreadsView.h"

#include <album/AlbumManager.h>
#include <album/AlbumProductDefinition.h>
#include <album/TimelineElement.h>
#include <designer/objects/DVTextFrame.h>
#include <document/FVProjectDocument.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/TextPlacement.h>
#include <foundation/Utilities.h>
#include <images/ImageLabel.h>
#include <projectwindow/FVProjectWindow.h>
#include <templates/LayoutFrame.h>
#include <templates/TemplateLayout.h>
#include <templates/TemplateSpace.h>
#include <ui/controls/OverlayView.h>

#include <platform/KeyMapping.h>
#include <platform/UndoManager.h>

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QTextCharFormat>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace {
constexpr int kSpreadFramesAnimationMilliseconds = 200;
// The largest number of images at which a bar button that cannot run answers with a hint; above it
// the press has no effect.
constexpr qint64 kSpreadNoticeImageCount = SpreadsGeometry::kImageLimit - 1;

// The frame's text in the font every output draws it in, and its colour.
QTextCharFormat spreadCellTextFormat(const DVTextFrame &frame, double scale)
{
    QTextCharFormat format;
    format.setFont(frame.drawnFontWithScaleValue(scale));
    // Without a valid colour the format carries no foreground, and the text is painted in the
    // default one.
    if (frame.colorOfText().isValid())
        format.setForeground(QBrush(frame.colorOfText()));
    return format;
}

AlbumManager *spreadCellAlbum(const SpreadView *cell)
{
    // Null until the cell has a boss view, so each caller tests the result before using it.
    return cell->bossView() ? cell->bossView()->albumManager() : nullptr;
}
} // namespace

SpreadView::SpreadView(const QString &reuseIdentifier, QWidget *parent)
    : AnimatedTableViewCell(reuseIdentifier, parent)
{
    setObjectName(QStringLiteral("spreadView"));
    m_shadowView = new ShadowView(1.0, 0.4, QColor::fromRgbF(1.0 / 255, 1.0 / 255, 1.0 / 255, 0.4),
                                  this);
    m_shadowView->setSelectionColor(ImageLabel::colorForStandardType(3));
    m_contentView = new SpreadContentView(this, this);
    m_dividerSpreadView = new DividerSpreadView(this);
    // Bottom to top: shadow, content, divider, then (made when first needed) the bar, the veil
    // and the hot corner.
    m_shadowView->lower();
    m_dividerSpreadView->raise();
}

SpreadBarView *SpreadView::makeSpreadBar()
{
    // The bar shows under the pointer only: most cells of a long album never need one, and
    // its buttons are a third of a cell's widgets.
    if (m_spreadBar)
        return m_spreadBar;
    m_spreadBar = new SpreadBarView(this);
    m_spreadBar->setDelegate(this);
    // Both callbacks read m_bossView when they are called, not when the bar is made, so a boss
    // view set or changed later is still the one that gets the hint.
    m_spreadBar->setHintRegistry(
        [this](HintPopupViewController *controller) {
            if (m_bossView)
                m_bossView->addHintPopupViewController(controller);
        },
        [this](HintPopupViewController *controller) {
            if (m_bossView)
                m_bossView->removeHintPopupViewController(controller);
        });
    // setSpreadIndex skips the number while there is no bar, so a bar made late has to pick it up
    // here. The text counts from 1: index 0 shows as 1.
    if (m_showOptionButtons)
        m_spreadBar->spreadNumberTextField()->setText(QString::number(index() + 1));
    // Must follow the creation of the bar, because the layout pass places it only when m_spreadBar
    // is set.
    updateContentView();
    // A new child lands on top of its siblings, and raising the bar keeps it there; the veil and
    // the hot corner are then raised again so that they stay above it.
    m_spreadBar->raise();
    if (m_overlayView) {
        m_overlayView->raise();
        m_centerHotCornerView->raise();
    }
    return m_spreadBar;
}

OverlayView *SpreadView::overlayView()
{
    // Asking for the veil creates it. Code that just wants to adjust an existing veil tests
    // m_overlayView directly, so that it does not make one.
    makeDropViews();
    return m_overlayView;
}

QLabel *SpreadView::centerHotCornerView()
{
    makeDropViews();
    return m_centerHotCornerView;
}

void SpreadView::makeDropViews()
{
    // Most cells never take a drag: the veil and the hot corner cost two widgets a cell.
    if (m_overlayView)
        return;
    // The veil and the hot corner are made together, which lets other methods test m_overlayView
    // alone before they use either.
    m_overlayView = new OverlayView(this);
    m_overlayView->setOutsideColor(QColor::fromRgbF(1, 1, 1, 0.65));
    // Mouse events pass through the veil to the cell below, so covering the cell does not take
    // away its clicks.
    m_overlayView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_overlayView->hide();
    m_centerHotCornerView = new QLabel(this);
    m_centerHotCornerView->setObjectName(QStringLiteral("centerHotCornerView"));
    m_centerHotCornerView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_centerHotCornerView->hide();
    // Runs once both widgets exist, since the layout pass gives the label its geometry whenever
    // the veil is set.
    updateContentView();
    m_overlayView->raise();
    m_centerHotCornerView->raise();
}

SpreadView::~SpreadView()
{
    // The image views outlive this part of the cell while its children go.
    for (SpreadImageView *view : std::as_const(m_zArrayImageViews))
        view->setSpreadView(nullptr);
    // The spread can live longer than the cell, and must not keep a pointer to a destroyed
    // delegate.
    unbindSpreadElement();
}

QList<CustomImageView *> SpreadView::zArrayImageViews() const
{
    const QList<SpreadImageView *> &views = zArraySpreadImageViews();
    return QList<CustomImageView *>(views.cbegin(), views.cend());
}

void SpreadView::unbindSpreadElement()
{
    // Another cell may have become the spread's delegate in the meantime. Clearing the pointer
    // without this test would cut that cell off from its notices.
    if (m_spreadElement && m_spreadElement->delegate() == this)
        m_spreadElement->setDelegate(nullptr);
}

void SpreadView::setSpreadIndex(qint64 index)
{
    setIndex(index);
    if (m_showOptionButtons && m_spreadBar)
        m_spreadBar->spreadNumberTextField()->setText(QString::number(index + 1));
}

void SpreadView::resizeEvent(QResizeEvent *event)
{
    // The cell's parts are laid out before the frames, because the frame positions are worked out
    // from the new size of the content view.
    AnimatedTableViewCell::resizeEvent(event);
    updateContentView();
    if (!m_framesBound) {
        // No frame views to place: they are placed when the cell binds. The picture of the
        // spread is made again at the new size when asked for.
        m_thumbnailStale = true;
        return;
    }
    // A resize places the frames at once; an animation would trail behind the size.
    if (m_spreadElement)
        updateCellsPositionsAnimated(false);
}

void SpreadView::updateContentView()
{
    const double h = height();
    // The rectangles come with y running up and are flipped against the cell's height before use.
    // The bar and the drop views are placed only if they exist, so whoever creates one has to call
    // this method afterwards.
    const SpreadsGeometry::CellLayout layout =
        SpreadsGeometry::spreadCellLayout(QSizeF(size()), 0, SpreadBarView::kBarHeight);
    const auto place = [h](QWidget *view, const QRectF &rect) {
        view->setGeometry(SpreadsGeometry::toYDown(rect, h).toRect());
    };
    place(m_contentView, layout.content);
    place(m_dividerSpreadView, layout.divider);
    if (m_spreadBar)
        place(m_spreadBar, layout.bar);
    // Kept even without the label, so the hot corner's area is known before a drag has made its
    // view.
    m_hotCornerRect = SpreadsGeometry::toYDown(layout.hotCorner, h).toRect();
    if (m_overlayView) {
        place(m_overlayView, layout.overlay);
        m_centerHotCornerView->setGeometry(m_hotCornerRect);
    }
    m_shadowView->setSourceRect(SpreadsGeometry::toYDown(layout.shadowSource, h));
    m_shadowView->setDrawSelection(selected());
}

void SpreadView::setSelected(bool selected)
{
    AnimatedTableViewCell::setSelected(selected);
    m_shadowView->setDrawSelection(selected);
}

void SpreadView::hideSelectionForImageAtIndex(bool hide, qint64 index)
{
    // An unbound cell has no image views, and the request would be lost on the empty list.
    bindFramesIfNeeded();
    if (index >= 0 && index < m_arrayImageViews.size())
        m_arrayImageViews.at(index)->hideSelection(hide);
}

void SpreadView::showAllHiddenSelection()
{
    // Does not bind the frames: the hidden state lives in the views, so a cell without views has
    // nothing to bring back.
    for (SpreadImageView *view : std::as_const(m_arrayImageViews))
        view->hideSelection(false);
}

void SpreadView::setIsActive(bool active)
{
    m_isActive = active;
    m_shadowView->setActive(active);
    updateContentView();
}

void SpreadView::setShowOptionButtons(bool show)
{
    m_showOptionButtons = show;
    m_dividerSpreadView->setVisible(show);
    // Turning the buttons on does not bring up the veil; a veil already showing stays, and turning
    // them off hides it.
    if (m_overlayView)
        m_overlayView->setVisible(show && m_overlayView->isVisible());
    // Turning the buttons off hides the bar at once. Turning them on leaves it hidden until the
    // pointer enters the cell.
    if (!show && m_spreadBar)
        m_spreadBar->setBarHidden(true);
}

void SpreadView::setDrawsImages(bool draws)
{
    // Stored first because updateImageViews reads it on later passes to decide whether a view gets
    // its image's UUID.
    m_drawsImages = draws;
    hideAllImageViews(!draws);
    m_contentView->update();
}

void SpreadView::hideAllImageViews(bool hidden)
{
    // A photo whose original is missing stays hidden; the others show.
    const QStringList uuids = m_spreadElement ? m_spreadElement->uuids() : QStringList();
    for (qsizetype i = 0; i < m_arrayImageViews.size(); ++i) {
        // Relies on m_isAllImagesAviable from the last updateImagesAvailability call. While it is
        // true no image is asked about singly; otherwise the image at position i is matched with
        // the view of frame i.
        const bool missing = !m_isAllImagesAviable && m_bossView && i < uuids.size()
                             && !m_bossView->isImageAvailable(uuids.at(i));
        m_arrayImageViews.at(i)->setHidden(hidden || missing);
    }
}

void SpreadView::hideAllTextFrameViews(bool hidden)
{
    for (SpreadTextView *view : std::as_const(m_arrayTextViews))
        view->setHidden(hidden);
}

QImage SpreadView::getSpreadScreenshot()
{
    bindFramesIfNeeded();
    // The pages, photos and text as they print: no selection outlines, no warnings.
    QList<std::pair<SpreadImageView *, QString>> warned;
    // Lists just the views changed here. An outline that was already hidden, for instance through
    // hideSelectionForImageAtIndex, is not in it and so stays hidden afterwards.
    QList<SpreadImageView *> outlined;
    for (SpreadImageView *view : std::as_const(m_arrayImageViews)) {
        if (!view->isSelectionHidden()) {
            view->hideSelection(true);
            outlined.append(view);
        }
        if (view->isWarningIconShown()) {
            // The tooltip is read before the icon is hidden, because showWarningIcon needs the
            // text again when the icon is restored.
            warned.append({view, view->warningToolTip()});
            view->hideWarningIcon();
        }
        // The grab takes what the views can paint at that moment, so each one is asked for its
        // picture beforehand.
        view->loadPictureNow();
    }
    // Takes the content view and its children. The shadow, the divider and the bar are children of
    // the cell itself and do not appear in the picture.
    const QImage image = m_contentView->grab().toImage();
    for (SpreadImageView *view : std::as_const(outlined))
        view->hideSelection(false);
    for (const auto &[view, toolTip] : std::as_const(warned))
        view->showWarningIcon(toolTip);
    return image;
}

// Content

void SpreadView::updateCellsData()
{
    setSpreadIndex(index());
    auto *list = qobject_cast<SpreadsCollectionView *>(tableView());
    // Without a spreads list around it the cell counts as near, so it builds its views. It also
    // means that list is set wherever near is false, and the test below can use it without
    // checking.
    const bool near = !list || list->isIndexNearVisibleRange(index());
    // The shortcut is for a cell that has no views, is already the delegate of its spread and
    // would be given the same spread again. If any of these fails, the full update below runs, far
    // from view or not.
    if (!near && !m_framesBound && !list->isRefreshingFarCells() && m_spreadElement
        && m_spreadElement->delegate() == this && m_dataDelegate
        && m_dataDelegate->spreadElementForCell(this) == m_spreadElement) {
        // The same spread, far from view: a resize changes nothing of it, another reload's
        // figures are worked out once later.
        if (!list->keepsFarCellsData())
            list->refreshFarCellLater(this);
        return;
    }
    // The near case sets the flag directly because setFramesBound(true) would rebuild at once and
    // the update below would then do it a second time. A far cell drops its views unless one holds
    // a selection: that state lives in the views and would go with them.
    if (near)
        m_framesBound = true; // the update below builds the views
    else if (!holdsImageSelection())
        setFramesBound(false);
    // Without a data delegate the cell is given a null spread, which lets go of the one it had.
    updateFromSpreadElement(m_dataDelegate ? m_dataDelegate->spreadElementForCell(this) : nullptr);
    m_contentView->update();
}

void SpreadView::updateFromSpreadElement(const SpreadElementPtr &spreadElement)
{
    // The old spread is released before the pointer is replaced; afterwards the cell could no
    // longer reach it to clear its delegate.
    if (m_spreadElement != spreadElement)
        unbindSpreadElement();
    m_spreadElement = spreadElement;
    if (AlbumManager *album = spreadCellAlbum(this)) {
        const std::optional<QString> texture =
            AlbumSpecification(album->specificationsOptions()).displayTextureName();
        if (texture != m_contentView->textureImageName())
            m_contentView->setTextureImageName(texture);
    }
    // A null spread still goes through the rebuild, so a bound cell does not keep showing the
    // frames of the spread before it.
    if (!m_spreadElement) {
        observedSpreadElementDidChangeItself();
        return;
    }
    // Laying the spread out again re-reads its frames and images; a cell far from the view
    // does it when it binds.
    if (m_framesBound)
        m_spreadElement->updateLayout();
    // Becoming the delegate already brings the rebuild, so the direct call is left to a cell that
    // was the delegate before. Doing both would build the cell twice.
    if (m_spreadElement->delegate() != this)
        m_spreadElement->setDelegate(this); // which rebuilds the cell
    else
        observedSpreadElementDidChangeItself();
    update();
}

void SpreadView::setFramesBound(bool bound)
{
    if (bound == m_framesBound)
        return;
    m_framesBound = bound;
    if (bound) {
        // Binding catches up on what was put off while the cell was far away: the layout is read
        // again and the views are built. Without a spread only the flag changes.
        if (m_spreadElement) {
            m_spreadElement->updateLayout();
            observedSpreadElementDidChangeItself();
        }
        return;
    }
    // The views are copied out and the member lists emptied before anything is deleted, so no
    // member list holds a dangling pointer. m_layersPosition has to be emptied too: with the old
    // order kept, isLayerOrderChanged would report no change and viewArray would not be called to
    // replace the views.
    const QList<SpreadImageView *> images = m_zArrayImageViews;
    const QList<SpreadTextView *> texts = m_arrayTextViews;
    m_zArrayImageViews.clear();
    m_arrayImageViews.clear();
    m_arrayTextViews.clear();
    // The next rebuild then makes every view again.
    m_layersPosition.clear();
    qDeleteAll(images);
    qDeleteAll(texts);
    m_shadowView->releaseShadowPixmap();
}

bool SpreadView::holdsImageSelection() const
{
    // A hidden outline counts as well, because showAllHiddenSelection has to find the same view
    // later to bring it back.
    return std::any_of(m_arrayImageViews.cbegin(), m_arrayImageViews.cend(),
                       [](const SpreadImageView *view) {
                           return view->isSelected() || view->isSelectionHidden();
                       });
}

void SpreadView::updateImagesAvailability()
{
    // The answer is cached. Hiding of views, quality warnings, bar commands and double clicks go
    // by this flag, so they see the state as of the last refresh.
    m_isAllImagesAviable = isAllImageDownloaded();
}

void SpreadView::observedSpreadElementDidChangeItself()
{
    // The scale factors are stored in the spread's elements, where they can be read without views,
    // so they are kept up to date even here. All the rest waits until the cell binds.
    if (!m_framesBound) {
        updateOutputImageScaleFactors();
        return;
    }
    // The order matters. The availability check walks the image views, so they must exist first;
    // updateImageViews and hideAllImageViews read the resulting flag, so they come after it.
    // updateImageViews also stores the scale factors for a bound cell.
    rearrangeFramesAnimated(false);
    updateImagesAvailability();
    const bool hasLayout = m_spreadElement && m_spreadElement->layout();
    updateImageViews();
    hideAllImageViews(!m_drawsImages);
    hideAllTextFrameViews(!hasLayout);
    if (!m_isAllImagesAviable) {
        // The content view draws its missing-images notice under the photos that remain.
        m_shadowView->update();
        m_dividerSpreadView->hide();
    }
    // The divider comes back only with a layout, all images available and the option buttons on; a
    // cell that lost its layout hides it.
    if (!hasLayout && m_dividerSpreadView->isVisible())
        m_dividerSpreadView->hide();
    else if (hasLayout && m_isAllImagesAviable && m_showOptionButtons)
        m_dividerSpreadView->show();
    update();
    m_contentView->update();
}

void SpreadView::observedSpreadElementDidChangeLayout()
{
    if (!m_framesBound) {
        updateOutputImageScaleFactors();
        return;
    }
    const UndoManager *undo = m_document ? m_document->undoManager() : nullptr;
    // An undo or redo goes straight to its result, as does a change while the preference or the
    // table has animation off.
    const bool animated = DefaultsCenter::sharedInstance().performanceAnimationsEnabled()
                          && !(undo && (undo->isUndoing() || undo->isRedoing()))
                          && tableView() && tableView()->usesAnimation();
    rearrangeFramesAnimated(animated);
    // With animation this fills the views while they are still moving, and the end of the
    // animation calls it once more. The availability flag is not refreshed on this path.
    updateImageViews();
    m_contentView->update();
}

void SpreadView::observedSpreadElementDidChangeImageFrameParametersAtIndex(qint64 index)
{
    // The edited image gets selected, so its views are needed.
    bindFramesIfNeeded();
    if (!m_spreadElement || index < 0 || index >= m_arrayImageViews.size()
        || index >= m_spreadElement->timelineElements().size())
        return;
    const TemplateLayoutPtr layout = m_spreadElement->layout();
    const TemplateLayoutPtr original = m_spreadElement->originalLayout();
    const TimelineElementPtr element = m_spreadElement->timelineElements().at(index);
    if (!layout || !element || index >= layout->arrayFrames().size())
        return;
    // The element keeps its offset and zoom by frame type, and the type comes from the original
    // layout's frame. The current layout's frame stands in when the original has none at this
    // index.
    const QRectF typeFrame = original && index < original->arrayFrames().size()
                                 ? original->arrayFrames().at(index)->frame()
                                 : layout->arrayFrames().at(index)->frame();
    SpreadImageView *view = m_arrayImageViews.at(index);
    updateImageViewWithTimelineElement(view, *element,
                                       qint32(Utilities::layoutFrameTypeWithFrame(typeFrame)),
                                       *layout->arrayFrames().at(index));
    view->updateFromUUID(view->uuid());
    view->update();
    // The factor is stored first because the warning below reads it back from the element.
    updateOutputImageScaleFactorForTimelineElementAtIndex(index);
    updateQualityWarningIconForLayoutFrameWithIndex(index);
    updateImageNumbersAtIndex(index);
    // An image whose crop is being edited is always the selected one.
    if (!view->isSelected() && m_bossView) {
        // The old selection is cleared before the new one is made, so the edited image ends up as
        // the selected one. In the next call index is the image and this->index() the spread; the
        // parameter hides the method of that name.
        m_bossView->deselectAllImagesAndShouldDeselectTimelineElement(true, true);
        m_bossView->selectImageAtIndex(index, this->index(), true);
    }
}

void SpreadView::observedSpreadElementDidChangeFrameStrokeParametersAtIndex(qint64 index)
{
    if (!m_framesBound)
        return; // the next binding reads the stroke
    if (!m_spreadElement || index < 0 || index >= m_arrayImageViews.size()
        || index >= m_spreadElement->timelineElements().size())
        return;
    const TimelineElementPtr element = m_spreadElement->timelineElements().at(index);
    if (!element)
        return;
    SpreadImageView *view = m_arrayImageViews.at(index);
    // Starts from the view's present parameters so that crop, zoom and bleeds survive, and
    // replaces just the three stroke values.
    SpreadImageView::Parameters parameters = view->parameters();
    parameters.strokeColor = element->strokeColor();
    parameters.strokeWidth = scaledStrokeWidth(element->strokeWidth());
    parameters.strokeType = element->strokeType();
    view->setParameters(parameters);
}

void SpreadView::observedSpreadElementDidChangeBackgroundColor()
{
    update();
    m_contentView->update();
}

// Layer order

bool SpreadView::isLayerOrderChanged()
{
    QList<qint64> textOrders;
    if (m_spreadElement) {
        // A missing text still adds a 0, so that positions in this list keep matching positions in
        // textFrames.
        for (const DVTextFramePtr &text : m_spreadElement->textFrames())
            textOrders.append(text ? text->index() : 0);
    }
    const QList<LayerPositionData> layers = SpreadLayerOrder::layersForLayout(
        m_spreadElement ? m_spreadElement->originalLayout().get() : nullptr, textOrders);
    // The method also stores what it compares: after it has returned true, a second call for the
    // same spread returns false. The caller must therefore act on the first answer.
    if (SpreadLayerOrder::sameStacking(layers, m_layersPosition))
        return false;
    m_layersPosition = layers;
    return true;
}

QList<qint64> SpreadView::sortedTextLayerIndexes() const
{
    QList<LayerPositionData> layers;
    if (m_spreadElement) {
        const QList<DVTextFramePtr> &texts = m_spreadElement->textFrames();
        // The second value is the text's position in textFrames, and the result is a list of such
        // positions in stacking order. If it reads 1, 0, 2, the first text view shows the second
        // text.
        for (qsizetype j = 0; j < texts.size(); ++j)
            layers.append({texts.at(j) ? texts.at(j)->index() : 0, j,
                           LayerPositionData::Kind::TextFrame});
    }
    return SpreadLayerOrder::sortedIndexes(layers);
}

QList<QWidget *> SpreadView::viewArray()
{
    // A 2 by 2 pixel spot in the middle of the content view, such as (199, 149) for 400 by 300.
    // New image views start there, so in an animated change they grow out from the centre.
    const QRect centre(m_contentView->width() / 2 - 1, m_contentView->height() / 2 - 1, 2, 2);
    qsizetype nextImage = 0;
    qsizetype nextText = 0;
    QList<QWidget *> views;
    // Existing views are handed out again in order and new ones are made when they run out. With
    // two image views and two text views, three image layers and one text layer produce one new
    // image view and leave one text view over for the caller to delete.
    for (const LayerPositionData &layer : std::as_const(m_layersPosition)) {
        if (layer.kind == LayerPositionData::Kind::ImageFrame) {
            SpreadImageView *view = nextImage < m_zArrayImageViews.size()
                                        ? m_zArrayImageViews.at(nextImage++)
                                        : nullptr;
            if (!view) {
                view = new SpreadImageView(m_contentView);
                view->setGeometry(centre);
                view->setImagesManager(m_document ? m_document->imagesManager() : nullptr);
                view->setSpreadView(this);
                SpreadsView *panel = m_bossView; // outlives its cells and their views
                view->setPictureSource([panel](const QString &uuid) {
                    return panel ? panel->pictureForUUID(uuid) : QImage();
                });
            }
            // Set on reused views too, since a view may now stand for a different frame than
            // before.
            view->setZViewPosition(layer.layoutOrder);
            views.append(view);
        } else {
            SpreadTextView *field =
                nextText < m_arrayTextViews.size() ? m_arrayTextViews.at(nextText++) : nullptr;
            if (!field)
                field = new SpreadTextView(m_contentView);
            views.append(field);
        }
    }
    return views;
}

void SpreadView::rearrangeFramesAnimated(bool animated)
{
    const bool changed = isLayerOrderChanged();
    if (changed) {
        // viewArray takes its reusable views from the member lists, so it has to run before they
        // are cleared.
        const QList<QWidget *> views = viewArray();
        const QList<SpreadImageView *> oldImages = m_zArrayImageViews;
        const QList<SpreadTextView *> oldTexts = m_arrayTextViews;
        m_zArrayImageViews.clear();
        m_arrayImageViews.clear();
        m_arrayTextViews.clear();
        for (QWidget *view : views) {
            if (auto *image = qobject_cast<SpreadImageView *>(view))
                m_zArrayImageViews.append(image);
            else if (auto *text = qobject_cast<SpreadTextView *>(view))
                m_arrayTextViews.append(text);
            // The views come from bottom to top, so raising each in turn builds the stacking
            // order. The show call is needed because a child made after its parent became visible
            // starts hidden.
            view->raise();
            view->show();
        }
        // What viewArray did not hand out again is no longer in any list, so it is deleted here;
        // the text views follow in the same way.
        for (SpreadImageView *view : oldImages) {
            if (!views.contains(view))
                delete view;
        }
        for (SpreadTextView *view : oldTexts) {
            if (!views.contains(view))
                delete view;
        }
    }
    // The layout orders of the views and those of the original layout's frames are the two sides
    // of the match that leads back from stacking order to frame order.
    QList<qint64> viewOrders;
    for (const SpreadImageView *view : std::as_const(m_zArrayImageViews))
        viewOrders.append(view->zViewPosition());
    QList<qint64> frameOrders;
    if (m_spreadElement && m_spreadElement->originalLayout()) {
        for (const LayoutFramePtr &frame : m_spreadElement->originalLayout()->arrayFrames())
            frameOrders.append(frame->layoutOrder());
    }
    // Rebuilt on each pass, even with the stacking unchanged. Each position found points into
    // m_zArrayImageViews: a result of 2, 0, 1 makes the third view of the stack serve frame 0.
    m_arrayImageViews.clear();
    for (qint64 position : SpreadLayerOrder::frameOrderOfViews(viewOrders, frameOrders))
        m_arrayImageViews.append(m_zArrayImageViews.at(position));
    if (changed)
        rearrangeLayoutFrameInfoViews();
    updateCellsPositionsAnimated(animated);
    // Comes last and on each pass, because raising the frame views above puts them over their
    // siblings.
    m_contentView->movePageBackgroundToTop();
}

void SpreadView::rearrangeLayoutFrameInfoViews()
{
    if (m_zArrayImageViews.isEmpty())
        return;
    // The warning icons and image numbers follow the stacking of their views, so the caller runs
    // this only after the stacking has changed and both lists are filled.
    for (SpreadImageView *view : std::as_const(m_zArrayImageViews)) {
        view->rearrangeWarningIconsViews();
        view->rearrangeImageNumbersViews();
    }
    if (!m_arrayImageViews.isEmpty()) {
        m_arrayImageViews.first()->updateWarningIconOpacityRecursive(true);
        m_arrayImageViews.first()->updateImageNumberOpacityRecursive(true);
    }
}

// Geometry

QRectF SpreadView::scaledRectFromRectWithParentSize(const QRectF &rect,
                                                    const QSizeF &parentSize) const
{
    return SpreadsGeometry::scaledRectFromRect(rect, parentSize, QSizeF(m_contentView->size()));
}

double SpreadView::innerBleedWidthForCurrentSpreadElement() const
{
    const AlbumManager *album = spreadCellAlbum(this);
    if (!album || !m_spreadElement)
        return 0;
    // A spread covering both pages and a single page have separate inner bleed widths in the
    // album. Without an album or a spread the bleed is 0.
    return m_spreadElement->pageSide() == PageSide::Both
               ? album->doublePageInsideBleedWidthInInches(false)
               : album->singlePageInsideBleedWidthInInches(false);
}

double SpreadView::displayScaleFactor() const
{
    const AlbumManager *album = spreadCellAlbum(this);
    // A factor of 0 makes the stroke and bleed widths derived from it 0 as well, instead of
    // leaving them at some unscaled size.
    if (!album)
        return 0;
    return SpreadsGeometry::displayScaleFactor(m_contentView->width(),
                                               album->outputSizeInInches(false),
                                               album->bleedSizeInInches(false),
                                               innerBleedWidthForCurrentSpreadElement());
}

double SpreadView::scaledStrokeWidth(double widthInInches) const
{
    const AlbumManager *album = spreadCellAlbum(this);
    // For example, a width of 0.01 at 300 dpi with a display factor of 0.25 comes to 0.75 in the
    // cell.
    return album ? widthInInches * double(album->outputDpi()) * displayScaleFactor() : 0.0;
}

double SpreadView::scaledInnerBleedWidth() const
{
    return innerBleedWidthForCurrentSpreadElement() * displayScaleFactor();
}

void SpreadView::updateImageViewWithTimelineElement(SpreadImageView *view,
                                                    const TimelineElement &element,
                                                    qint32 frameType, const LayoutFrame &frame)
{
    // Built from scratch, unlike in the stroke update, so nothing from the frame or image the view
    // showed before is carried over.
    SpreadImageView::Parameters parameters;
    // The type passed in has to be the original layout's one, as the callers work it out, because
    // offset and zoom are looked up by it.
    parameters.originOffset = element.originOffsetForFrameType(frameType);
    parameters.zoom = element.zoomScaleForFrameType(frameType);
    parameters.rotateAngle = element.rotateAngle();
    parameters.opacity = element.opacity();
    parameters.flipType = element.flipType();
    // This is the frame in the layout's own units; the view's pixel geometry is set separately in
    // updateCellsPositionsAnimated.
    parameters.parentFrame = frame.frame();
    parameters.strokeColor = element.strokeColor();
    parameters.strokeWidth = scaledStrokeWidth(element.strokeWidth());
    parameters.strokeType = element.strokeType();
    parameters.hasBleeds = frame.hasBleedOnLeft() || frame.hasBleedOnTop()
                           || frame.hasBleedOnRight() || frame.hasBleedOnBottom()
                           || frame.hasInnerBleedOnLeft() || frame.hasInnerBleedOnRight();
    // A set of bits, one for each side with a bleed, on top of a base bit that is set for any
    // frame. Left and top bleeds give 1 + 2 + 4 = 7, and a frame without bleeds gives 1.
    qint32 sides = 1;
    sides |= frame.hasBleedOnLeft() ? 2 : 0;
    sides |= frame.hasBleedOnTop() ? 4 : 0;
    sides |= frame.hasBleedOnRight() ? 8 : 0;
    sides |= frame.hasBleedOnBottom() ? 16 : 0;
    sides |= frame.hasInnerBleedOnLeft() ? 32 : 0;
    sides |= frame.hasInnerBleedOnRight() ? 64 : 0;
    parameters.layoutBleedSides = sides;
    parameters.innerBleedOffset = SpreadsGeometry::roundedSingle(scaledInnerBleedWidth());
    // Without an album the trim and bleed of individual images keep the defaults of the fresh
    // parameters.
    if (const AlbumManager *album = spreadCellAlbum(this)) {
        const double scale = displayScaleFactor();
        parameters.individualImageTrim = SpreadsGeometry::roundedSingle(
            album->individualImagesTrimInInches(false).x() * scale);
        parameters.individualImageBleed = SpreadsGeometry::roundedSingle(
            album->individualImagesBleedInInches(false).x() * scale);
    }
    view->setParameters(parameters);
}

void SpreadView::updateCellsPositionsAnimated(bool animated)
{
    const TemplateLayoutPtr layout = m_spreadElement ? m_spreadElement->layout() : nullptr;
    const AlbumManager *album = spreadCellAlbum(this);
    // Without a layout or an album there is nothing to measure against, and the views stay where
    // they are.
    if (!layout || !album)
        return;
    const QSizeF spreadSize = layout->spreadSize();
    const QSizeF output = album->outputSizeInInches(false);
    // Turns the inner bleed into template units by its share of the output width: 30 out of 3000
    // is one hundredth of kWidth. An output width of 0 gives 0 instead of a division by zero.
    const double innerBleedUnits =
        output.width() > 0 ? innerBleedWidthForCurrentSpreadElement() * TemplateSpace::kWidth / output.width() : 0.0;
    const QSizeF contentSize(m_contentView->size());
    const TemplateLayoutPtr original = m_spreadElement->originalLayout();
    const QList<TimelineElementPtr> &elements = m_spreadElement->timelineElements();
    auto *group = animated ? new QParallelAnimationGroup(this) : nullptr;
    const QList<LayoutFramePtr> &frames = layout->arrayFrames();
    for (qsizetype i = 0; i < frames.size(); ++i) {
        // The layout can have more frames than there are views; the surplus frames are passed
        // over.
        if (i >= m_arrayImageViews.size())
            continue;
        SpreadImageView *view = m_arrayImageViews.at(i);
        const LayoutFrame &frame = *frames.at(i);
        const QRectF typeFrame = original && i < original->arrayFrames().size()
                                     ? original->arrayFrames().at(i)->frame()
                                     : frame.frame();
        const qint32 frameType = qint32(Utilities::layoutFrameTypeWithFrame(typeFrame));
        const QRectF display = SpreadsGeometry::frameWithoutInnerBleed(
            frame.frame(), frame.hasInnerBleedOnLeft(), frame.hasInnerBleedOnRight(),
            innerBleedUnits);
        const QRect target = SpreadsGeometry::toYDown(
                                 SpreadsGeometry::contentRectForTemplateRect(display, spreadSize,
                                                                             contentSize),
                                 contentSize.height())
                                 .toRect();
        // The photo is placed in the frame where it lies exactly, as the print places it; the
        // view's whole pixels only clip it.
        const QRectF exact = SpreadsGeometry::toYDown(
            SpreadsGeometry::exactContentRectForTemplateRect(display, spreadSize, contentSize),
            contentSize.height());
        // Relative to the view's own corner: if the frame lies at x 10.4 and the view at 10, the
        // photo starts 0.4 inside the view. It is set at once, even when the geometry below is
        // animated.
        view->setPlacementFrame(exact.translated(-QPointF(target.topLeft())));
        if (group) {
            // No start value is set, so the movement begins at the geometry the view has when the
            // group starts.
            auto *move = new QPropertyAnimation(view, "geometry", group);
            move->setDuration(kSpreadFramesAnimationMilliseconds);
            move->setEasingCurve(QEasingCurve::InOutQuad);
            move->setEndValue(target);
            group->addAnimation(move);
        } else {
            view->setGeometry(target);
        }
        // Frames beyond the list of elements, or with a null element, are placed but keep their
        // former image and parameters.
        if (i < elements.size() && elements.at(i)) {
            updateImageViewWithTimelineElement(view, *elements.at(i), frameType, frame);
            view->updateFromUUID(elements.at(i)->imageUUID());
        }
    }
    // Text fields take their new place at once, also in an animated pass. Entry j of the order
    // names the text that belongs to the j-th view in the stack.
    if (!m_arrayTextViews.isEmpty()) {
        const QList<qint64> order = sortedTextLayerIndexes();
        const QList<DVTextFramePtr> &texts = m_spreadElement->textFrames();
        for (qsizetype j = 0; j < order.size() && j < m_arrayTextViews.size(); ++j) {
            if (order.at(j) < texts.size() && texts.at(order.at(j)))
                updateTextField(m_arrayTextViews.at(j), *texts.at(order.at(j)));
        }
    }
    if (m_contentView->drawnPageSide() != qint32(m_spreadElement->pageSide()))
        m_contentView->update();
    // When the movement ends, the images are filled again and a pass without animation puts each
    // view in its final place. That pass makes no group, so the two do not call each other without
    // end.
    if (group) {
        connect(group, &QAbstractAnimation::finished, this, [this] {
            updateImageViews();
            // Run from the event loop, so that the final pass below is complete by then. The
            // callback is copied, and replacing the member in the meantime does not affect the
            // call.
            if (m_cellsDidFinishUpdateCallback)
                QTimer::singleShot(0, this, [callback = m_cellsDidFinishUpdateCallback] {
                    callback();
                });
            updateCellsPositionsAnimated(false);
        });
        // The group deletes itself when it stops, and takes its animations along as its children.
        group->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        // Reached only without a group, so an animated change marks the thumbnail as stale after
        // the frames have arrived and not while they move.
        update();
        thumbnailDidGoStale();
    }
}

void SpreadView::updateImageViews()
{
    const TemplateLayoutPtr layout = m_spreadElement ? m_spreadElement->layout() : nullptr;
    // Images are filled only when their number matches the layout's frames, as pairing them by
    // index would otherwise mix them up. The texts below are updated in either case.
    if (layout && m_spreadElement->uuids().size() == layout->arrayFrames().size()) {
        const TemplateLayoutPtr original = m_spreadElement->originalLayout();
        const QList<TimelineElementPtr> &elements = m_spreadElement->timelineElements();
        const QList<LayoutFramePtr> &frames = layout->arrayFrames();
        for (qsizetype i = 0; i < frames.size() && i < m_arrayImageViews.size(); ++i) {
            if (i >= elements.size() || !elements.at(i))
                continue;
            const QRectF typeFrame = original && i < original->arrayFrames().size()
                                         ? original->arrayFrames().at(i)->frame()
                                         : frames.at(i)->frame();
            SpreadImageView *view = m_arrayImageViews.at(i);
            updateImageViewWithTimelineElement(
                view, *elements.at(i), qint32(Utilities::layoutFrameTypeWithFrame(typeFrame)),
                *frames.at(i));
            // With drawing switched off the view gets a null string in place of the image's UUID.
            view->updateFromUUID(m_drawsImages ? elements.at(i)->imageUUID() : QString());
            view->update();
            // The three calls depend on their order: the factor is stored in the element, then the
            // warning reads it.
            updateOutputImageScaleFactorForTimelineElementAtIndex(i);
            updateQualityWarningIconForLayoutFrameWithIndex(i);
            updateImageNumbersAtIndex(i);
        }
    }
    updateTextViews();
}

void SpreadView::updateTextViews()
{
    if (!m_spreadElement)
        return;
    const AlbumManager *album = spreadCellAlbum(this);
    const TemplateLayoutPtr layout = m_spreadElement->layout();
    double k = 0;
    const TemplateLayoutPtr bleedLayout = m_spreadElement->layoutBleed();
    if (album && bleedLayout && bleedLayout->spreadSize().width() > 0) {
        const qint64 dpi = AlbumSpecification(album->specificationsOptions()).dpi();
        // Scale from template units to points at the output's dpi: an output width of 3000 over a
        // layout width of 1000 at 300 dpi gives 3 * 72 / 300 = 0.72. If any part is missing, k
        // stays 0 and the texts keep their scale.
        if (dpi > 0)
            k = album->outputSizeInInches(false).width() / bleedLayout->spreadSize().width() * 72
                / double(dpi);
    }
    const QList<qint64> order = sortedTextLayerIndexes();
    const QList<DVTextFramePtr> &texts = m_spreadElement->textFrames();
    // Goes through all texts, not just those with a view, because the scale and the frame are
    // written into the model.
    for (qsizetype j = 0; j < order.size(); ++j) {
        if (order.at(j) >= texts.size() || !texts.at(order.at(j)))
            continue;
        DVTextFrame &text = *texts.at(order.at(j));
        if (k > 0) {
            // The display writes the font scale into the model, outside the undo stack.
            text.setAdditionalFontScale(k);
            // The text size depends on the font scale just set, so it is worked out again
            // afterwards.
            text.recalculateTexSize();
        }
        if (layout) {
            const QSizeF spread = layout->spreadSize();
            QRectF frame = text.frame();
            // A text reaching past the spread's height is moved back by the overflow: y 450 with
            // height 100 on a height of 500 moves to y 400. If the overflow exceeds the text's own
            // height, as with y 520 and height 40, it lies wholly outside and is centred on the
            // spread instead.
            const double bottom = frame.y() + frame.height();
            if (bottom > spread.height()) {
                const double overflow = bottom - spread.height();
                if (frame.height() >= overflow)
                    frame.moveTop(frame.y() - overflow);
                else
                    frame.moveTo((spread.width() - frame.width()) / 2,
                                 (spread.height() - frame.height()) / 2);
                text.setFrame(frame);
            }
        }
        if (j < m_arrayTextViews.size())
            updateTextField(m_arrayTextViews.at(j), text);
    }
}

void SpreadView::updateTextField(SpreadTextView *field, DVTextFrame &textFrame)
{
    const TemplateLayoutPtr layout = m_spreadElement ? m_spreadElement->layout() : nullptr;
    // The width is the divisor for the scale below, so a layout without one leaves the field
    // untouched.
    if (!layout || layout->spreadSize().width() <= 0)
        return;
    const QSizeF spread = layout->spreadSize();
    const double s = m_contentView->width() / spread.width();
    // The extra scale that updateTextViews wrote into the text is divided out again for the cell:
    // with s at 0.36 and an extra scale of 0.72 the font is asked for at 0.5. A value of 0 or less
    // counts as not set.
    const double fontScale = textFrame.additionalFontScale() > 0
                                 ? s / textFrame.additionalFontScale()
                                 : s;
    const QTextCharFormat format = spreadCellTextFormat(textFrame, fontScale);
    // The text goes in before fittingSize is read below, since that size belongs to the field's
    // current text. If no placement is found, the field keeps its old geometry with the new text.
    field->setText(textFrame.text(), format);
    // The cell shows the pages together, as the canvas does: no fold gap, every text shown.
    TextPlacement::Parameters parameters;
    parameters.text = textFrame.text();
    parameters.font = format.font();
    parameters.unitsPerTemplateUnit = s;
    parameters.frame = textFrame.frame();
    const std::optional<TextPlacement> placed = TextPlacement::place(parameters);
    if (!placed)
        return;
    // Drawn as wide as its ink runs, so that a tracked line is painted whole.
    const QSizeF fitting = field->fittingSize();
    // The box's bottom-left corner in the cell, on the cell's whole pixels (y up).
    const QPointF corner = SpreadsGeometry::contentRectForTemplateRect(
                               QRectF(placed->box().bottomLeft(), QSizeF(0.0, 0.0)), spread,
                               QSizeF(m_contentView->size()))
                               .topLeft();
    // The margin grows the view to the left and below the box; it is added back to the text origin
    // at the end so that the text itself does not shift.
    const double m = SpreadsGeometry::textFieldMargin(placed->textSize().height());
    // The view covers the box on whole pixels, with room for slanted ink on the right.
    const QRectF upFrame(corner.x() - m, corner.y() - m, fitting.width() + m,
                         placed->textSize().height() + m);
    const QRectF exact = SpreadsGeometry::toYDown(upFrame, m_contentView->height())
                             .adjusted(0, 0, m + 0.3 * fitting.height(), 0);
    // Takes the smallest whole-pixel rectangle that contains the exact one, where plain rounding
    // could cut off an edge of the text.
    const QRect covering = exact.toAlignedRect();
    field->setGeometry(covering);
    // Makes up for the widening to whole pixels: with the exact left edge at 10.4 the view starts
    // at 10, and the text is drawn at 0.4 plus the margin.
    field->setTextOrigin(exact.topLeft() + QPointF(m, 0) - QPointF(covering.topLeft()));
}

// Bar

bool SpreadView::canRunBarCommand() const
{
    // A command needs a spread with a layout, at least one image and all images available. The
    // last part comes from the cached flag, so it is as recent as the last availability update.
    return m_spreadElement && m_spreadElement->layout() && !m_spreadElement->uuids().isEmpty()
           && isAllImagesAviable();
}

void SpreadView::nextSpreadButtonPressed()
{
    // A spread that is ready passes the click on to the delegate. One that is not gets a hint at
    // the button instead, provided it holds no more than kSpreadNoticeImageCount images.
    if (canRunBarCommand()) {
        if (m_optionsDelegate)
            m_optionsDelegate->cellDidClickRightOptionButton(this);
    } else if (m_spreadElement && m_spreadElement->uuids().size() <= kSpreadNoticeImageCount) {
        makeSpreadBar()->showHintRelatedToButton(2);
    }
}

void SpreadView::previousSpreadButtonPressed()
{
    if (canRunBarCommand()) {
        if (m_optionsDelegate)
            m_optionsDelegate->cellDidClickLeftOptionButton(this);
    } else if (m_spreadElement && m_spreadElement->uuids().size() <= kSpreadNoticeImageCount) {
        // The number picks the button the hint belongs to: 0 for the left one, 1 for the template
        // picker in the centre, 2 for the right one.
        makeSpreadBar()->showHintRelatedToButton(0);
    }
}

void SpreadView::templatePickerButtonPressed()
{
    if (canRunBarCommand()) {
        if (m_optionsDelegate)
            m_optionsDelegate->cellDidClickCenterOptionButton(this);
        // The bar is put away after the delegate has been told, and just in this command; the two
        // arrow buttons leave it open.
        makeSpreadBar()->setBarHidden(true);
    } else if (m_spreadElement && m_spreadElement->uuids().size() <= kSpreadNoticeImageCount) {
        makeSpreadBar()->showHintRelatedToButton(1);
    }
}

void SpreadView::deleteSpreadButtonPressed()
{
    // Does not ask canRunBarCommand, so a spread without images or with missing ones can still be
    // deleted.
    if (m_optionsDelegate)
        m_optionsDelegate->cellDidClickDeleteOptionButton(this);
}

void SpreadView::canMoveSpreadElement()
{
    // Returns no answer in spite of its name: it passes the move on to the delegate, without the
    // checks the arrow buttons make.
    if (m_optionsDelegate)
        m_optionsDelegate->cellDidMoveSpreadOptionButton(this);
}

// Mouse

void SpreadView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // With Command held a double click counts as a single click.
    if (KeyMapping::hasCommand(QGuiApplication::queryKeyboardModifiers())) {
        AnimatedTableViewCell::mouseDoubleClickEvent(event);
        return;
    }
    // Accepted before any test, so the double click does not travel on to a parent widget even if
    // nothing comes of it.
    event->accept();
    if (!m_bossView)
        return;
    const FVProjectWindow *window = m_bossView->parentWindow();
    // Without a project window the hand tool counts as inactive and the designer as closed.
    const bool pointerFree = !(window && window->isHandToolActive());
    const bool designerOpen = window && window->isDesignerViewMode();
    const AlbumManager *album = m_bossView->albumManager();
    // Without an album there is no specification to forbid custom design, so it counts as allowed.
    const bool allowed =
        !album || AlbumSpecification(album->specificationsOptions()).allowCustomSpreadDesign();
    if (!allowed || (!m_bossView->disableUpdate() && !designerOpen && pointerFree
                     && m_isAllImagesAviable))
        m_bossView->requestDesignerForSpread(index());
}

void SpreadView::enterEvent(QEnterEvent *event)
{
    AnimatedTableViewCell::enterEvent(event);
    // The first visit of the pointer creates the bar; later visits show the same one again.
    if (m_showOptionButtons)
        makeSpreadBar()->setBarHidden(false);
}

void SpreadView::leaveEvent(QEvent *event)
{
    AnimatedTableViewCell::leaveEvent(event);
    // The bar stays while one of its hints is open, since the hint belongs to a button on it. The
    // pointer leaving does not create a bar that was not there.
    if (m_spreadBar && !m_spreadBar->hintViewController())
        m_spreadBar->setBarHidden(true);
}
