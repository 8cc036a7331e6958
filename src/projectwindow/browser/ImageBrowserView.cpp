/*
 * Builds the image browser panel, a grid of images under a strip of filter, sort and zoom
 * controls, and keeps the two in step. The constructor only creates the controls; customInit
 * connects and fills them, and until it has run, resizing and zooming do nothing to the layout.
 * Filter and sort changes lead to reloadTableUsingFilters, which reads the controls, filters the
 * project's images, sorts them and reloads the grid. The result is kept in m_arrayUUIDs, and grid
 * indexes are positions in that list. The zoom is kept in the shared defaults, while the panel's
 * state can also be written to XML and read back.
 */
#include "ImageBrowserView.h"

#include "CategoriesCollectionView.h"
#include "CategoriesScrollView.h"
#include "ImageBrowserCollectionView.h"
#include "ImageBrowserGeometry.h"
#include "ImageBrowserScrollView.h"

#include <document/FVProjectDocument.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <images/CategoriesManager.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <images/XMLElement.h>
#include <platform/KeyedArchive.h>
#include <platform/NotificationCenter.h>
#include <projectwindow/FVProjectWindow.h>
#include <ui/controls/CustomPopUpButton.h>
#include <ui/controls/CustomSplitView.h>
#include <ui/controls/SkinImages.h>
#include <ui/controls/SmallButton.h>
#include <ui/controls/SpliterResizer.h>
#include <ui/controls/ZoomSlider.h>

#include <QFontMetricsF>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QXmlStreamWriter>

#include <cmath>

namespace {

// The slider holds hundredths: the zoom is a fractional value.
constexpr int kImageBrowserZoomSteps = 100;
constexpr int kImageBrowserControlY = 8;
constexpr int kImageBrowserControlHeight = 24;
constexpr int kImageBrowserMargin = 8;
constexpr int kImageBrowserGeneralPopUpWidth = 120;
constexpr int kImageBrowserSortPopUpWidth = 136;
constexpr int kImageBrowserSliderWidth = 80;
// Includes the flag slot even while the flag is off; adjustVisibilityOfRatingPanel makes up for
// the unused part.
constexpr int kImageBrowserRatingWidth = 121 + RatingView::kFlagSlotWidth;
constexpr int kImageBrowserLabelsWidth = 117;

// Also used to measure text, so a label and its measurement must ask for the same size: 12 for the
// bins label, here and in updateTabBarElementsFrame.
QFont imageBrowserBoldFont(qreal points)
{
    QFont font;
    font.setPixelSize(qRound(points));
    font.setBold(true);
    return font;
}

} // namespace

// Creates the child widgets without data, delegates or connections. The panel is not usable until
// customInit has been called.
ImageBrowserView::ImageBrowserView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("imageBrowserView"));
    setFocusPolicy(Qt::NoFocus);
    m_importImagesButton = new SmallButton(this);
    m_importImagesButton->setObjectName(QStringLiteral("importImagesButton"));
    m_generalCategoriesButton = new CustomPopUpButton(this);
    m_generalCategoriesButton->setObjectName(QStringLiteral("generalCategoriesButton"));
    m_binsTextField = new QLabel(this);
    m_binsTextField->setObjectName(QStringLiteral("binsTextField"));
    m_categoriesScrollView = new CategoriesScrollView(this);
    // Created without a parent, because setWidget hands it to the scroll view. The grid below is
    // handled the same way.
    m_categoriesCollectionView = new CategoriesCollectionView;
    m_categoriesScrollView->setWidget(m_categoriesCollectionView);
    m_categoriesScrollView->setWidgetResizable(false);
    m_filterTextField = new QLabel(this);
    m_filterTextField->setObjectName(QStringLiteral("filterTextField"));
    m_sortImagesButton = new CustomPopUpButton(this);
    m_sortImagesButton->setObjectName(QStringLiteral("sortImagesButton"));
    m_ratingView = new RatingView(this);
    m_ratingView->setObjectName(QStringLiteral("ratingView"));
    m_labelsView = new LabelsView(this);
    m_labelsView->setObjectName(QStringLiteral("labelsView"));
    m_zoomSlider = new ZoomSlider(this);
    m_zoomSlider->setObjectName(QStringLiteral("imageBrowserZoomSlider"));
    m_zoomSlider->setOrientation(Qt::Horizontal);
    m_missingFilesButton = new CustomPopUpButton(this);
    m_missingFilesButton->setObjectName(QStringLiteral("missingFilesButton"));
    // Its action belongs to the window's menus; the panel only titles it.
    m_missingFilesButton->hide();
    m_imagesScrollView = new ImageBrowserScrollView(this);
    m_imagesCollectionView = new ImageBrowserCollectionView;
    m_imagesScrollView->setWidget(m_imagesCollectionView);
    m_imagesScrollView->setWidgetResizable(false);
    for (QLabel *label : {m_binsTextField, m_filterTextField}) {
        label->setFont(imageBrowserBoldFont(12));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QColor(190, 190, 190));
        label->setPalette(palette);
    }
}

ImageBrowserView::~ImageBrowserView()
{
    // The observer's callback captures this panel and must not outlive it.
    NotificationCenter::defaultCenter().removeObserver(this);
    // Cleared before the cells go, so that document() gives null to anything that asks during the
    // teardown.
    m_parentWindow = nullptr;
    // The cells unbind from the panel while it still exists.
    delete m_imagesScrollView->takeWidget();
    // takeWidget passes ownership back to the caller, hence the explicit delete.
    delete m_categoriesScrollView->takeWidget();
}

// Passes the window on to both collection views. It should be set before customInit, which reads
// the first list of images through it.
void ImageBrowserView::setParentWindow(FVProjectWindow *window)
{
    m_parentWindow = window;
    m_imagesCollectionView->setParentWindow(window);
    m_categoriesCollectionView->setParentWindow(window);
}

// Null without a window, and callers have to test for it. imagesManager and categoryList build on
// this and give null and an empty list in that case.
FVProjectDocument *ImageBrowserView::document() const
{
    return m_parentWindow ? m_parentWindow->document() : nullptr;
}

ImagesManager *ImageBrowserView::imagesManager() const
{
    FVProjectDocument *doc = document();
    return doc ? doc->imagesManager() : nullptr;
}

QStringList ImageBrowserView::categoryList() const
{
    const FVProjectDocument *doc = document();
    return doc ? doc->categoriesManager()->arrayCategories() : QStringList();
}

// Tells the grid from the category bar in the shared delegate callbacks. A null view matches
// neither.
bool ImageBrowserView::isImageGrid(const AnimatedTableView *tableView) const
{
    return tableView && tableView == m_imagesCollectionView;
}

bool ImageBrowserView::isCategoryBar(const AnimatedTableView *tableView) const
{
    return tableView && tableView == m_categoriesCollectionView;
}

// Read afresh on each call, which lets adjustImagesTableForCurrentZoom notice that the setting has
// changed.
bool ImageBrowserView::namesShown() const
{
    return DefaultsCenter::sharedInstance().showImageNamesInImageBrowser();
}

// Turns slider steps back into a zoom: 250 gives 2.5.
float ImageBrowserView::zoomValue() const
{
    return float(m_zoomSlider->value()) / kImageBrowserZoomSteps;
}

// Rounds to the nearest hundredth, so 1.5 becomes 150. Plain truncation could drop a float held
// just below a step to the step beneath.
void ImageBrowserView::setZoomValue(float zoom)
{
    // The slider clamps to its range.
    m_zoomSlider->setValue(int(std::lround(zoom * kImageBrowserZoomSteps)));
}

// Meant to run once, after construction. The children are initialised first because the code
// further down sets their ranges, delegates and contents.
void ImageBrowserView::customInit()
{
    m_zoomSlider->customInit();
    m_ratingView->customInit();
    m_labelsView->customInit();
    m_imagesScrollView->customInit();
    m_imagesCollectionView->customInit();
    m_categoriesScrollView->customInit();
    m_categoriesCollectionView->customInit();

    m_imagesScrollView->setImageBrowserView(this);
    // The overlay scroller stays hidden: shown over this grid it re-tiles the scroll view on
    // every range change, without end. The wheel and the keys scroll.
    m_imagesScrollView->setHiddenVerticalScroller(true);
    m_selectedCategory = 0;

    m_labelsView->setDelegate(this);
    m_ratingView->setDelegate(this);
    // With the flag off, currentFilters reports flagged as false, and the rating view's flag slot
    // is left out of the layout.
    m_ratingView->setHasFlag(false);
    m_ratingView->setHasEqual(true);
    m_ratingView->setMaxRating(5);

    m_zoomMaximum = ImageBrowserGeometry::zoomMaximum(namesShown());
    // The range has to be in place before the stored zoom is set, since the slider clamps a value
    // to the range it has.
    m_zoomSlider->setRange(int(ImageBrowserGeometry::kZoomMinimum * kImageBrowserZoomSteps),
                           int(m_zoomMaximum * kImageBrowserZoomSteps));
    // One step is a whole unit of zoom, 100 hundredths.
    m_zoomSlider->setSingleStep(kImageBrowserZoomSteps);
    m_zoomSlider->setPageStep(kImageBrowserZoomSteps);
    setZoomValue(float(DefaultsCenter::sharedInstance().zoomLevel()));
    // Connected only after the stored zoom is set, so that loading it neither writes the defaults
    // again nor starts a layout.
    connect(m_zoomSlider, &QSlider::valueChanged, this, [this] { onSliderMove(); });

    m_binsTextField->setText(localized("BinsTextField"));
    m_importImagesButton->setText(localized("ImportImagesButtonTitle"));
    m_importImagesButton->awakeFromNib();
    m_missingFilesButton->addItem(localized("MissingFilesButtonTitle"));
    m_filterTextField->setText(localized("FilterTextField"));
    connect(m_importImagesButton, &SmallButton::clicked, this, [this] { onButtonImportImages(); });

    m_sortImagesButton->clear();
    // The order matters: sortType hands the item's index to the sorting code.
    m_sortImagesButton->addItems({localized("SortByTimeKey"), localized("SortByTimeModifyKey"),
                                  localized("SortByNameKey")});
    m_generalCategoriesButton->clear();
    // The order matters here too, as onBtnGeneralCategoriesPressed maps each index to a filter
    // value.
    m_generalCategoriesButton->addItems(
        {localized("AllImagesKey"), localized("UnusedImagesKey"), localized("MissedImagesKey")});
    m_sortImagesButton->awakeFromNib();
    m_generalCategoriesButton->awakeFromNib();
    m_selectedGeneralCategories = 0;
    // QComboBox::activated fires on the user's choice only. Code that sets the index itself has to
    // call the handler or reload.
    connect(m_sortImagesButton, &QComboBox::activated, this, [this] { onBtnSortImages(); });
    connect(m_generalCategoriesButton, &QComboBox::activated, this,
            [this] { onBtnGeneralCategoriesPressed(); });

    // Starts with the project's images unfiltered. Without a document the list stays as it is.
    if (ImagesManager *images = imagesManager())
        m_arrayUUIDs = images->allImageUUIDs();

    ImageBrowserCollectionView *grid = m_imagesCollectionView;
    grid->setCellsLayoutType(AnimatedTableLayout::Grid);
    grid->setDelegate(this);
    grid->setDataSource(this);
    grid->setDragDelegate(this);
    grid->setMouseDragDelegate(nullptr);
    grid->setHasDifferentCellsWidth(false);
    grid->setEditable(true);
    grid->setSelectable(true);
    grid->setAllowsMultipleSelection(true);
    grid->setAcceptsDrop(true);
    grid->setAllowsDraggingOfCells(false);
    grid->setAllowsSelectionByMouseDrag(false);
    grid->setShouldResetSelectionOnEmptyTap(true);
    grid->setUsesAnimation(false);
    grid->setShouldFitCellsToWidth(true);
    grid->setSupportQuickLook(true);
    // Lets the grid start an import the same way as the button does. The callback holds this
    // panel, which deletes the grid in its destructor.
    grid->setImportRequest([this] { onButtonImportImages(); });
    updateRowHeight();

    CategoriesCollectionView *bar = m_categoriesCollectionView;
    bar->setCellsLayoutType(AnimatedTableLayout::OneRow);
    bar->setDelegate(this);
    bar->setDataSource(this);
    bar->setDragDelegate(this);
    bar->setCategoriesDelegate(this);
    bar->setHasDifferentCellsWidth(true);
    bar->setEditable(true);
    bar->setSelectable(true);
    // One tab at a time, and a click on empty space does not clear it: the grid is filtered by a
    // single category index.
    bar->setAllowsMultipleSelection(false);
    bar->setAcceptsDrop(true);
    bar->setAllowsDraggingOfCells(false);
    bar->setAllowsSelectionByMouseDrag(false);
    bar->setShouldResetSelectionOnEmptyTap(false);
    bar->setShouldSelectOnMouseUp(false);
    bar->setUsesAnimation(false);

    // Registered under this panel's address, which the destructor uses to remove it.
    NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(kImportedNewImagesNotification), this,
        [this](const Notification &) { imagesManagerDidFinishImportingNewImages(); });

    m_separatorImage = SkinImages::imageNamed(QStringLiteral("image_browser_seperator"), 2);
    m_bottomSplitterResizer = new SpliterResizer(this);
    m_bottomSplitterResizer->setObjectName(QStringLiteral("imageBrowserTopGrip"));
    m_bottomSplitterResizer->customInit();
    m_bottomSplitterResizer->raise();
    // Set before the layout calls below, because adjustCategoriesViewSize reloads the tabs only
    // when it is true.
    m_didCustomInit = true;
    updateTabBarElementsFrame();
    layoutGrid();
    adjustSpliterResizerPosition();
}

// Has an effect only once customInit has made the grip, so it has to be called after that.
void ImageBrowserView::setDelegateForSplitters(CustomSplitView *splitView)
{
    if (m_bottomSplitterResizer)
        m_bottomSplitterResizer->setDelegate(splitView);
}

// Places the left-hand controls from left to right, each from the end of the one before. With an
// import button 90 wide, the pop-up starts at 8 + 90 + 6 = 104 and the bins label at 104 + 120 + 6
// = 230; if that label is 40 wide, the category bar starts at 276.
void ImageBrowserView::updateTabBarElementsFrame()
{
    const QFontMetricsF importMetrics(imageBrowserBoldFont(11));
    const int importWidth = int(ImageBrowserGeometry::importButtonWidth(
        importMetrics.horizontalAdvance(localized("ImportImagesButtonTitle"))));
    m_importImagesButton->setGeometry(kImageBrowserMargin, kImageBrowserControlY, importWidth,
                                      kImageBrowserControlHeight);
    const int popUpX = m_importImagesButton->x() + importWidth + 6;
    m_generalCategoriesButton->setGeometry(popUpX, kImageBrowserControlY,
                                           kImageBrowserGeneralPopUpWidth,
                                           kImageBrowserControlHeight);
    const QFontMetricsF binsMetrics(imageBrowserBoldFont(12));
    const int binsWidth = int(ImageBrowserGeometry::binsLabelWidth(
        binsMetrics.horizontalAdvance(localized("BinsTextField"))));
    const int binsX = popUpX + kImageBrowserGeneralPopUpWidth + 6;
    m_binsTextField->setGeometry(binsX, kImageBrowserControlY, binsWidth,
                                 kImageBrowserControlHeight);
    const int barX = binsX + binsWidth + 6;
    // Only the position is final here. The old width is kept until adjustCategoriesViewSize works
    // out the new one.
    m_categoriesScrollView->setGeometry(barX, 5, std::max(0, m_categoriesScrollView->width()),
                                        CategoriesScrollView::kArrowHeight);
    // Must come before adjustCategoriesViewSize, which measures up to the sort pop-up that this
    // call places.
    adjustVisibilityOfRatingPanel();
    adjustCategoriesViewSize();
}

// Fits the category bar between its own left edge and the sort pop-up, leaving kFilterLabelRoom
// for the filter label. The width stops at zero in a narrow panel.
void ImageBrowserView::adjustCategoriesViewSize()
{
    const QRect bar = m_categoriesScrollView->geometry();
    const int width = std::max(0, m_sortImagesButton->x() - bar.x() - kFilterLabelRoom);
    m_categoriesScrollView->setGeometry(bar.x(), bar.y(), width, bar.height());
    if (m_didCustomInit)
        m_categoriesCollectionView->reloadDataAnimated(false);
    // Applied after the reload, so that the chosen tab is marked among the rebuilt ones.
    m_categoriesCollectionView->setSelectedCategoryIndex(m_selectedCategory);
}

// Shows the rating and label filters only if some image has a rating, then places the right-hand
// controls. Without a document they are hidden as well.
void ImageBrowserView::adjustVisibilityOfRatingPanel()
{
    const ImagesManager *images = imagesManager();
    const bool shown = images && images->isAtLeastOneImageHasRating();
    m_ratingView->setVisible(shown);
    m_labelsView->setVisible(shown);
    if (!shown) {
        // Hidden filters never restrict the grid.
        m_ratingView->resetRating();
        m_labelsView->resetLabels();
    }
    // The label's width is used below, both for the room it needs and for its position, so it is
    // settled first.
    m_filterTextField->adjustSize();
    // The right-hand controls keep their places from the right edge, the filter label ending
    // where the sort pop-up begins.
    const int sliderX = width() - kImageBrowserMargin - kImageBrowserSliderWidth;
    // Worked out from the right edge: in a panel 1000 wide the slider starts at 1000 - 8 - 80 =
    // 912 and the labels at 912 - 12 - 117 = 783.
    const int labelsX = sliderX - 12 - kImageBrowserLabelsWidth;
    const QRect ratingFrame(labelsX - 10 - kImageBrowserRatingWidth, 9, kImageBrowserRatingWidth,
                            20);
    // Without a flag the rating starts after the empty slot, and the sort pop-up moves right to
    // close the gap. At width 1000 that is 783 - 10 - 121 = 652.
    const int ratingX =
        m_ratingView->hasFlag() ? ratingFrame.x() : ratingFrame.x() + RatingView::kFlagSlotWidth;
    // At width 1000 without a flag this gives 652 - 136 - 11 = 505 with the filters shown, and 912
    // - 136 - 11 = 765 with them hidden.
    int sortX = (shown ? ratingX : sliderX) - kImageBrowserSortPopUpWidth - 11;
    // In a panel too narrow for both groups the right-hand one starts after the left-hand one
    // and runs past the right edge, instead of being drawn over it.
    const int filterRoom = std::max(kFilterLabelRoom, m_filterTextField->width());
    // Zero while there is enough room. With the bar at 276, 60 needed for the label and the pop-up
    // at 300, everything moves 36 to the right and the pop-up starts at 336.
    const int shift = std::max(0, m_categoriesScrollView->x() + filterRoom - sortX);
    sortX += shift;
    m_zoomSlider->setGeometry(sliderX + shift, 10, kImageBrowserSliderWidth, 20);
    m_labelsView->setGeometry(labelsX + shift, 10, kImageBrowserLabelsWidth,
                              LabelsView::kSwatchSide);
    m_ratingView->setOriginalFrame(ratingFrame.translated(shift, 0));
    m_sortImagesButton->setGeometry(sortX, kImageBrowserControlY, kImageBrowserSortPopUpWidth,
                                    kImageBrowserControlHeight);
    m_filterTextField->setGeometry(sortX - m_filterTextField->width(), kImageBrowserControlY,
                                   m_filterTextField->width(), kImageBrowserControlHeight);
}

// Lays the grip along the top edge and raises it again, so that no sibling covers it and takes its
// mouse events.
void ImageBrowserView::adjustSpliterResizerPosition()
{
    if (m_bottomSplitterResizer) {
        m_bottomSplitterResizer->setGeometry(0, 0, width(), kGripHeight);
        m_bottomSplitterResizer->raise();
    }
}

void ImageBrowserView::layoutGrid()
{
    const int top = kTopBarHeight + kSeparatorHeight;
    m_imagesScrollView->setGeometry(0, top, width(), std::max(0, height() - top));
}

// Depends on the zoom, the scroll view's width and whether names are shown. It has to be called
// again when one of them changes, and after layoutGrid when the width does.
void ImageBrowserView::updateRowHeight()
{
    m_imageCellSize = ImageBrowserGeometry::cellSizeForZoom(zoomValue(), m_imagesScrollView->width(),
                                                            namesShown());
}

// Adds up the cell, its insets and the name line, plus the control strip down to the bottom of the
// labels view.
double ImageBrowserView::getImageCellHeight() const
{
    const int labelsBottom = m_labelsView->y() + m_labelsView->height();
    return m_imageCellSize.height() + 2 * ImageBrowserGeometry::kCellInsetH
           + ImageBrowserGeometry::kNameLineHeight + labelsBottom;
}

// Saves the zoom before the layout, which may read it back from the defaults.
void ImageBrowserView::onSliderMove()
{
    DefaultsCenter::sharedInstance().setZoomLevel(zoomValue());
    adjustImagesTableForCurrentZoom();
}

// Rebuilds the grid for the present zoom, width and name setting. It serves both slider moves and
// resizes.
void ImageBrowserView::adjustImagesTableForCurrentZoom()
{
    if (!m_didCustomInit)
        return;
    const float maximum = ImageBrowserGeometry::zoomMaximum(namesShown());
    // The maximum depends on whether names are shown, so a different value means that setting has
    // changed since the last call.
    if (maximum != m_zoomMaximum) {
        m_zoomMaximum = maximum;
        // Lowering the maximum can change the slider's value, and the signal would lead through
        // onSliderMove back into this method.
        const QSignalBlocker quiet(m_zoomSlider);
        // Read before setMaximum, which may already clamp the value.
        const float before = zoomValue();
        m_zoomSlider->setMaximum(int(maximum * kImageBrowserZoomSteps));
        // If the zoom was 6.0 and the maximum falls to 5.0, the slider clamps the stored 6.0 to
        // 5.0, and 5.0 is then saved.
        if (before > maximum) {
            setZoomValue(float(DefaultsCenter::sharedInstance().zoomLevel()));
            DefaultsCenter::sharedInstance().setZoomLevel(zoomValue());
        }
        // Every cell is made again, with or without its name line.
        const QStringList kept = m_arrayUUIDs;
        // The list is empty for one reload only. The rows return with the reload that follows
        // updateRowHeight.
        m_arrayUUIDs.clear();
        m_imagesCollectionView->reloadDataAnimated(false);
        m_arrayUUIDs = kept;
    }
    updateRowHeight();
    m_imagesCollectionView->reloadDataAnimated(false);
    // The order counts: the category bar is measured against the sort pop-up placed by the first
    // call.
    adjustVisibilityOfRatingPanel();
    adjustCategoriesViewSize();
}

// Maps the items to filter values: all images to 0, unused to 1, missed to -1. Any other index
// leaves the filter alone.
void ImageBrowserView::onBtnGeneralCategoriesPressed()
{
    qint64 value = m_selectedGeneralCategories;
    switch (m_generalCategoriesButton->currentIndex()) {
    case 0:
        value = 0;
        break;
    case 1:
        value = 1;
        break;
    case 2:
        value = -1;
        break;
    default:
        break;
    }
    // Choosing the same item again keeps the selection and skips the reload.
    if (value == m_selectedGeneralCategories)
        return;
    m_selectedGeneralCategories = value;
    deselectAllImages();
    reloadTableUsingFilters();
}

// Chooses an item from code and returns whether the choice changed. The handler is called
// directly, because setCurrentIndex does not emit activated.
bool ImageBrowserView::selectGeneralCategories(qint64 itemIndex)
{
    if (m_generalCategoriesButton->currentIndex() == itemIndex)
        return false;
    m_generalCategoriesButton->setCurrentIndex(int(itemIndex));
    onBtnGeneralCategoriesPressed();
    return true;
}

void ImageBrowserView::onBtnSortImages()
{
    // Sorting moves rows, so the selection is remembered by UUID and put back afterwards. The
    // filter handlers clear it instead.
    const QStringList selected = getSelectedImageUUIDs();
    reloadTableUsingFilters();
    restoreSelectedImagesWithUUIDs(selected);
}

// A request installed on the panel takes precedence over the panel's own file dialog.
void ImageBrowserView::onButtonImportImages()
{
    if (m_importImagesRequest)
        m_importImagesRequest();
    else
        openOwnImportDialog();
}

// Selects a tab without telling the delegate and then reloads once. The reload filters by
// m_selectedCategory, not by the argument, so the caller must have set that field to the same
// index.
void ImageBrowserView::selectCategoryAtIndex(qint64 index)
{
    m_categoriesCollectionView->deselectAllCellsAndNotifyDelegate(false);
    m_categoriesCollectionView->selectCellAtIndexNotifyDelegate(index, false);
    reloadTableUsingFilters();
}

// The grid is reloaded first because that may change m_selectedCategory, which then decides the
// tab to select.
void ImageBrowserView::updateSubviews()
{
    reloadTableUsingFilters();
    m_categoriesCollectionView->reloadDataAnimated(false);
    selectCategoryAtIndex(m_selectedCategory);
}

// Closes the category popover before the change, which may alter the very category it was opened
// for.
void ImageBrowserView::willPerformUndoRedo()
{
    m_categoriesCollectionView->closePopover();
}

bool ImageBrowserView::isFirstResponderView(const QWidget *view) const
{
    return view && view == m_imagesCollectionView;
}

QWidget *ImageBrowserView::collectionView()
{
    return m_imagesCollectionView;
}

// The argument is not needed, as currentFilters asks the rating view itself. The selection is
// cleared because its row indexes would not fit the newly filtered list; the three callbacks below
// do the same.
void ImageBrowserView::ratingDidChangeToRating(qint64)
{
    deselectAllImages();
    reloadTableUsingFilters();
}

void ImageBrowserView::equalStateDidChangedToState(qint32)
{
    deselectAllImages();
    reloadTableUsingFilters();
}

void ImageBrowserView::flagStateDidChangedToFlagState(bool)
{
    deselectAllImages();
    reloadTableUsingFilters();
}

void ImageBrowserView::labelsViewDidChangeLabelColorType(const QSet<qint64> &)
{
    deselectAllImages();
    reloadTableUsingFilters();
}

void ImageBrowserView::imagesManagerDidFinishImportingNewImages()
{
    // The rated-import hint is the window's (its hints and action log); nothing reloads here.
}

// Gathers the present state of the controls and fields into one value for the pipeline. A flag
// counts only while the rating view has its flag enabled.
ImageBrowserFilters ImageBrowserView::currentFilters() const
{
    return {.categoryIndex = m_selectedCategory,
            .generalCategory = m_selectedGeneralCategories,
            .labels = m_labelsView->selectedIndexes(),
            .rating = m_ratingView->currentRating(),
            .comparison = m_ratingView->equalButtonCurrentState(),
            .flagged = m_ratingView->hasFlag() && m_ratingView->flagged()};
}

// The index follows the order set in customInit: 0 for time, 1 for modification time, 2 for name.
int ImageBrowserView::sortType() const
{
    return m_sortImagesButton->currentIndex();
}

// The common path from the controls to the grid. It can be called at any time, and without a
// document it leaves the grid empty.
void ImageBrowserView::reloadTableUsingFilters()
{
    // Runs before the filters are read, since it resets the rating and label filters when they are
    // hidden.
    adjustVisibilityOfRatingPanel();
    adjustCategoriesViewSize();
    FVProjectDocument *doc = document();
    if (!doc) {
        m_arrayUUIDs.clear();
        m_imagesCollectionView->reloadDataAnimated(false);
        return;
    }
    ImageBrowserFilters filters = currentFilters();
    const QStringList categories = categoryList();
    const QStringList uuids =
        ImageBrowserPipeline::filteredUUIDs(*doc->imagesManager(), categories, filters);
    // Taken back from the filters after the pipeline has used them, so that the field and the
    // categories manager hold the same index.
    m_selectedCategory = filters.categoryIndex;
    doc->categoriesManager()->setCurrentCategoryIndex(m_selectedCategory);
    m_arrayUUIDs = uuids;
    // Also reloads the grid, so no separate reload is needed here.
    sortImages();
}

void ImageBrowserView::sortImages()
{
    if (const ImagesManager *images = imagesManager())
        m_arrayUUIDs = ImageBrowserPipeline::sortedUUIDs(*images, m_arrayUUIDs, sortType());
    else
        m_arrayUUIDs.clear();
    m_imagesCollectionView->reloadDataAnimated(false);
}

// Sorts a copy of the list in the panel's current order. Null entries are left out, so the result
// can be shorter than the input, while an image given twice comes back twice.
QList<ImageResourcePtr> ImageBrowserView::sortImageResources(
    const QList<ImageResourcePtr> &images) const
{
    QList<ImageResource *> raw;
    // The pipeline sorts raw pointers; this table leads from each one back to its shared pointer.
    // The caller's list keeps the images alive meanwhile.
    QHash<const ImageResource *, ImageResourcePtr> owners;
    for (const ImageResourcePtr &image : images) {
        if (!image)
            continue;
        raw.append(image.get());
        owners.insert(image.get(), image);
    }
    ImageBrowserPipeline::sortImages(raw, sortType());
    QList<ImageResourcePtr> sorted;
    sorted.reserve(raw.size());
    for (const ImageResource *image : raw)
        sorted.append(owners.value(image));
    return sorted;
}

void ImageBrowserView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), ImageBrowserCollectionView::kPanelColor);
    // Without the separator image only the background is painted.
    if (!m_separatorImage.isNull())
        SkinImages::drawThreePartImage(&painter, QRectF(0, kTopBarHeight, width(), kSeparatorHeight),
                                       m_separatorImage, m_separatorImage, m_separatorImage);
}

void ImageBrowserView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Resizes can arrive before customInit, when the grip does not exist and the collection views
    // have no data source.
    if (!m_didCustomInit)
        return;
    // Goes first because the cell size is computed from the scroll view's new width in
    // adjustImagesTableForCurrentZoom.
    layoutGrid();
    updateTabBarElementsFrame();
    adjustImagesTableForCurrentZoom();
    adjustSpliterResizerPosition();
}

// The older project form's panel state

QString ImageBrowserView::asXMLString() const
{
    QString text;
    QXmlStreamWriter writer(&text);
    writer.setAutoFormatting(false);
    writer.writeStartElement(QStringLiteral("image_browser"));
    // Two decimals match the slider's hundredths, so nothing is lost: 2.5 is written as 2.50.
    writer.writeTextElement(QStringLiteral("zoom"), QString::number(zoomValue(), 'f', 2));
    writer.writeTextElement(QStringLiteral("browser_frame"),
                            GeometryText::fromRect(m_imagesCollectionView->visibleRect()));
    const IndexSet &tabs = m_categoriesCollectionView->selection();
    // Writes -1 when no tab is selected.
    writer.writeTextElement(QStringLiteral("selected_category"),
                            QString::number(tabs.isEmpty() ? -1 : tabs.firstIndex()));
    // Stores the item's visible title, which fromXMLElement looks up again by exact match.
    writer.writeTextElement(QStringLiteral("sort_type"), m_sortImagesButton->currentText());
    writer.writeStartElement(QStringLiteral("image_browser_selection"));
    for (qint64 index : m_imagesCollectionView->selection())
        writer.writeTextElement(QStringLiteral("index"), QString::number(index));
    writer.writeEndElement();
    writer.writeEndElement();
    return text;
}

// Restores what asXMLString wrote. Elements may come in any order and unknown ones are ignored,
// while the selection is collected first and applied at the very end.
void ImageBrowserView::fromXMLElement(const XMLElement &element)
{
    IndexSet selection;
    for (const XMLElement &child : element.children) {
        // The stored rectangle is not read; its presence only puts the grid back at its origin.
        if (child.name == QLatin1String("browser_frame")) {
            m_imagesCollectionView->move(0, 0);
        } else if (child.name == QLatin1String("categories_frame")) {
            m_categoriesCollectionView->move(0, 0);
        } else if (child.name == QLatin1String("selected_category")) {
            // The field is set before the tab is selected, as the reload inside filters by it.
            // Unreadable text gives 0.
            m_selectedCategory = child.text.trimmed().toLongLong();
            selectCategoryAtIndex(m_selectedCategory);
        } else if (child.name == QLatin1String("sort_type")) {
            const int found = m_sortImagesButton->findText(child.text, Qt::MatchExactly);
            // A title that is not in the list falls back to the first item. No handler runs for
            // this; the reload at the end applies the order.
            if (found >= 0)
                m_sortImagesButton->setCurrentIndex(found);
            else if (m_sortImagesButton->count() > 0)
                m_sortImagesButton->setCurrentIndex(0);
        } else if (child.name == QLatin1String("zoom")) {
            // Silences onSliderMove, so that opening a project does not overwrite the zoom in the
            // defaults. The cell size is therefore updated by hand.
            const QSignalBlocker quiet(m_zoomSlider);
            setZoomValue(child.text.trimmed().toFloat());
            updateRowHeight();
        } else if (child.name == QLatin1String("image_browser_selection")) {
            for (const XMLElement &index : child.children) {
                bool ok = false;
                // toLongLong returns 0 for unreadable text, which would select the first row; ok
                // tells the two apart.
                const qint64 value = index.text.trimmed().toLongLong(&ok);
                if (index.name == QLatin1String("index") && ok && value >= 0)
                    selection.addIndex(value);
            }
        }
    }
    m_categoriesCollectionView->reloadDataAnimated(false);
    m_imagesCollectionView->reloadDataAnimated(false);
    // Filters and sorts before the selection is applied, because the saved indexes are positions
    // in the finished list.
    reloadTableUsingFilters();
    // The anchor is the last selected row, or row 0 when nothing was selected.
    m_imagesCollectionView->setAnchorSelectedIndex(selection.isEmpty() ? 0 : selection.lastIndex());
    m_imagesCollectionView->selectCellsAtIndexes(selection);
}
