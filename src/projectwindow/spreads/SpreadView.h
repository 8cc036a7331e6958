#pragma once
#include "SpreadBarView.h"
#include "SpreadDropRules.h"
#include "SpreadLayerOrder.h"

#include <album/SpreadElement.h>
#include <album/SpreadElementDelegate.h>
#include <ui/collection/AnimatedTableViewCell.h>
#include <ui/controls/SpreadViewStacking.h>

#include <QImage>
#include <QList>
#include <QPointer>
#include <functional>

class QGraphicsOpacityEffect;
class QMimeData;
class QPropertyAnimation;
class DividerSpreadView;
class FVProjectDocument;
class OverlayView;
class QLabel;
class ShadowView;
class SpreadContentView;
class SpreadImageView;
class SpreadTextView;
class SpreadViewDataDelegate;
class SpreadViewDelegate;
class SpreadsView;

/// One cell of the spreads list: a miniature of one spread with one image view per layout frame
/// and one text view per text frame, stacked in the spread's layer order inside the content
/// view, over the shadow and under the divider, the bar, the overlay and the hot-corner view.
/// It is its spread element's delegate while it shows it. Main thread.
class SpreadView final : public AnimatedTableViewCell,
                         public SpreadElementDelegate,
                         public SpreadBarViewDelegate,
                         public SpreadViewStacking
{
    Q_OBJECT
public:
    static constexpr const char *kReuseIdentifier = "cell";
    /// Posted (object: the spreads list) once a cell has placed its frames anew, so the spread's
    /// kept thumbnail no longer shows it.
    static constexpr const char *kSpreadThumbnailDidChangeNotification =
        "SpreadThumbnailDidChange";

    explicit SpreadView(const QString &reuseIdentifier, QWidget *parent = nullptr);
    ~SpreadView() override;

    // Set once by the panel (none owned)
    void setBossView(SpreadsView *panel) { m_bossView = panel; }
    SpreadsView *bossView() const { return m_bossView; }
    void setDataDelegate(SpreadViewDataDelegate *delegate) { m_dataDelegate = delegate; }
    void setOptionsDelegate(SpreadViewDelegate *delegate) { m_optionsDelegate = delegate; }
    void setDocument(FVProjectDocument *document) { m_document = document; }
    FVProjectDocument *document() const { return m_document; }
    bool isSupportedHotCornerDrop() const { return m_isSupportedHotCornerDrop; }
    void setIsSupportedHotCornerDrop(bool supported) { m_isSupportedHotCornerDrop = supported; }

    /// Stores the index and, with the option buttons shown, writes index + 1 in the bar.
    void setSpreadIndex(qint64 index);

    // Content (the spread shown)
    void updateCellsData() override;
    void updateFromSpreadElement(const SpreadElementPtr &spreadElement);
    SpreadElementPtr spreadElement() const { return m_spreadElement; }
    void updateCellsPositionsAnimated(bool animated);
    void updateImageViews();
    void updateTextViews();
    void rearrangeFramesAnimated(bool animated);
    /// Raises every warning icon and image number over the frames and refreshes their opacity.
    void rearrangeLayoutFrameInfoViews();

    // Layer order
    const QList<LayerPositionData> &layersPosition() const { return m_layersPosition; }
    /// Stores the spread's new stacking and answers whether it differs from the last one.
    bool isLayerOrderChanged();
    QList<qint64> sortedTextLayerIndexes() const;
    qint64 totalLayerObjectCount() const
    {
        return arrayTextViews().size() + zArraySpreadImageViews().size();
    }
    /// Image views bottom first (what the image views read to know what covers their marks),
    /// as the cell's own type, and the same in the layout's frame order. Asking for them binds
    /// a cell that let its frame views go.
    QList<CustomImageView *> zArrayImageViews() const override;
    const QList<SpreadImageView *> &zArraySpreadImageViews() const
    {
        bindFramesIfNeeded();
        return m_zArrayImageViews;
    }
    const QList<SpreadImageView *> &arrayImageViews() const
    {
        bindFramesIfNeeded();
        return m_arrayImageViews;
    }
    const QList<SpreadTextView *> &arrayTextViews() const
    {
        bindFramesIfNeeded();
        return m_arrayTextViews;
    }
    /// Whether the cell holds its image and text views. Cells far from the visible part of the
    /// list let them go (a list of 700 spreads would otherwise build thousands of views at
    /// open) and build them again when they come near or anything asks for them; their place,
    /// spread and delegate stay.
    bool framesBound() const { return m_framesBound; }
    void setFramesBound(bool bound);
    /// Whether one of the cell's images is selected or has its selection hidden (such a cell
    /// keeps its views).
    bool holdsImageSelection() const;

    // Geometry (content view points per output pixel, and values scaled by it)
    QRectF scaledRectFromRectWithParentSize(const QRectF &rect, const QSizeF &parentSize) const;
    double innerBleedWidthForCurrentSpreadElement() const;
    double displayScaleFactor() const;
    double scaledStrokeWidth(double widthInInches) const;
    double scaledInnerBleedWidth() const;

    // State
    bool drawsImages() const { return m_drawsImages; }
    void setDrawsImages(bool draws);
    bool isAllImagesAviable() const
    {
        bindFramesIfNeeded();
        return m_isAllImagesAviable;
    }
    bool isCustom() const { return false; }
    bool isActive() const { return m_isActive; }
    void setIsActive(bool active);
    bool showOptionButtons() const { return m_showOptionButtons; }
    void setShowOptionButtons(bool show);
    void setSelected(bool selected) override;
    void hideSelectionForImageAtIndex(bool hide, qint64 index);
    void showAllHiddenSelection();
    qint32 hotCornerDropAlignement() const { return m_hotCornerDropAlignement; }
    void setHotCornerDropAlignement(qint32 alignment) { m_hotCornerDropAlignement = alignment; }
    void hideAllImageViews(bool hidden);
    void hideAllTextFrameViews(bool hidden);

    // Parts
    SpreadContentView *contentView() const { return m_contentView; }
    /// The bar over the cell's top edge, made when first needed.
    SpreadBarView *spreadBar() const { return const_cast<SpreadView *>(this)->makeSpreadBar(); }
    ShadowView *shadowView() const { return m_shadowView; }
    DividerSpreadView *dividerSpreadView() const { return m_dividerSpreadView; }
    /// The drop veil and the hot corner, made on first use.
    OverlayView *overlayView();
    QLabel *centerHotCornerView();
    /// Where the hot corner lies in the cell (it takes drops there, shown or not).
    QRect hotCornerRect() const { return m_hotCornerRect; }
    /// Lays every part out from the cell's size.
    void updateContentView();
    /// The cell painted into an image (its pictures are fetched for it).
    QImage getSpreadScreenshot();

    // SpreadElementDelegate
    void observedSpreadElementDidChangeItself() override;
    void observedSpreadElementDidChangeLayout() override;
    void observedSpreadElementDidChangeImageFrameParametersAtIndex(qint64 index) override;
    void observedSpreadElementDidChangeFrameStrokeParametersAtIndex(qint64 index) override;
    qint32 observedSpreadElementHotCornerDropAlignement() override
    {
        return m_hotCornerDropAlignement;
    }
    void observedSpreadElementDidChangeBackgroundColor() override;
    void observedSpreadElementDidChangeTimelineOrder(const QList<qint64> &positions,
                                                     bool animated) override;
    void setCellsDidFinishUpdateCallback(const std::function<void()> &callback) override
    {
        m_cellsDidFinishUpdateCallback = callback;
    }

    // SpreadBarViewDelegate
    void nextSpreadButtonPressed() override;
    void previousSpreadButtonPressed() override;
    void templatePickerButtonPressed() override;
    void deleteSpreadButtonPressed() override;
    void canMoveSpreadElement() override;

    // Marks (SpreadView+Marks.cpp)
    void updateOutputImageScaleFactorForTimelineElementAtIndex(qint64 index);
    void updateQualityWarningIconForLayoutFrameWithIndex(qint64 index);
    void updateImageNumbersAtIndex(qint64 index);
    /// Whether every image with an image view loads from the image library.
    bool isAllImageDownloaded() const;

    // Hit testing, page side, veil and hot corner (SpreadView+Drops.cpp); points in the cell.
    SpreadImageView *imageViewAtPoint(const QPointF &cellPoint) const;
    /// The view's position in frame order and the view; kNotFound and null when none.
    std::pair<qint64, SpreadImageView *> imageViewIndexAtPoint(const QPointF &cellPoint) const;
    qint32 getLayoutFrameTypeForImageView(const SpreadImageView *view) const;
    TimelineElementPtr getTimelineElementForImageView(const SpreadImageView *view) const;
    bool usedNonCustomPageBaseTemplate() const;
    /// The middle strip in the shadow view's y-up coordinates.
    QRectF getMiddleDropRect() const;
    DropPageSide dropSpreadSide() const { return m_dropSpreadSide; }
    void updatePageDropSideAtPoint(const QPointF &cellPoint);
    void restorePageDropSide() { m_dropSpreadSide = DropPageSide::WholeSpread; }
    bool isShownOverlay() const { return m_isShownOverlay; }
    void showSpreadOverlay();
    void hideSpreadOverlay();
    /// Veils the page under the pointer (or the whole spread) while the overlay is up.
    void updateOverlayInsideRect();
    void updateOverlayInsideRectAtPoint(const QPointF &cellPoint);
    void removeOverlayInsideRect();
    qint32 isPointOnBackGroundArea(const QPointF &cellPoint) const;
    qint32 showBackgroundDropAreaAtPoint(const QPointF &cellPoint);
    void showBackgroundDropArea();
    void hideBackgroundDropArea();
    void setHighlitedHotCorner(qint32 highlighted);
    qint32 highlitedHotCorner() const { return m_highlitedHotCorner; }
    /// The spread's content painted into a bitmap, cached until the spread changes.
    QImage spreadThumbnailImage();
    QImage spreadThumbnailImageWithOutputWidth(qint64 width);
    /// Handles a drop on the cell; the source is the drag's (null from other programs).
    bool performSpreadDrop(const QMimeData *mimeData, const QObject *source,
                           const QPointF &cellPoint);
    /// The window point converted into the cell, y-down.
    QPointF cellPointFromGlobal(const QPointF &globalPoint) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    /// Asks every frame for its picture now, read at once when the loader has none at hand.
    void loadPicturesForThumbnail();
    /// The kept thumbnail is out of date; the spreads list's watchers hear of it once.
    void thumbnailDidGoStale();
    void bindFramesIfNeeded() const
    {
        if (!m_framesBound)
            const_cast<SpreadView *>(this)->setFramesBound(true);
    }
    /// Stores every frame's output scale factor in its timeline element (bound or not: the
    /// album's quality checks read them for every spread).
    void updateOutputImageScaleFactors();
    QList<QWidget *> viewArray();
    void updateImageViewWithTimelineElement(SpreadImageView *view, const TimelineElement &element,
                                            qint32 frameType, const LayoutFrame &frame);
    void updateTextField(SpreadTextView *field, DVTextFrame &textFrame);
    void updateImagesAvailability();
    /// The spread can take a layout command: a layout, an image and every image available.
    bool canRunBarCommand() const;
    void unbindSpreadElement();
    void makeDropViews();
    SpreadBarView *makeSpreadBar();

    SpreadElementPtr m_spreadElement;
    QList<SpreadTextView *> m_arrayTextViews;
    QList<SpreadImageView *> m_zArrayImageViews;
    QList<SpreadImageView *> m_arrayImageViews;
    QList<LayerPositionData> m_layersPosition;
    bool m_framesBound = true;
    bool m_drawsImages = true;
    bool m_showOptionButtons = true;
    bool m_isAllImagesAviable = true;
    bool m_isSupportedHotCornerDrop = false;
    bool m_isActive = false;
    qint32 m_hotCornerDropAlignement = 0;
    DropPageSide m_dropSpreadSide = DropPageSide::WholeSpread;
    bool m_isShownOverlay = false;
    qint32 m_highlitedHotCorner = 0;
    QGraphicsOpacityEffect *m_overlayEffect = nullptr;      // owned by the overlay
    QPointer<QPropertyAnimation> m_overlayFade;
    QImage m_spreadThumbnailImage;
    bool m_thumbnailStale = true;
    bool m_thumbnailNoticePending = false;
    ShadowView *m_shadowView = nullptr;
    DividerSpreadView *m_dividerSpreadView = nullptr;
    SpreadContentView *m_contentView = nullptr;
    OverlayView *m_overlayView = nullptr;
    QLabel *m_centerHotCornerView = nullptr;
    QRect m_hotCornerRect;
    SpreadBarView *m_spreadBar = nullptr;
    std::function<void()> m_cellsDidFinishUpdateCallback;
    FVProjectDocument *m_document = nullptr;           // not owned
    SpreadsView *m_bossView = nullptr;                 // not owned; outlives its cells
    SpreadViewDelegate *m_optionsDelegate = nullptr;   // not owned
    SpreadViewDataDelegate *m_dataDelegate = nullptr;  // not owned
};
