/*
 * Joins the project window to the panel's two lists, the image grid and the category bar. The
 * window drives it through ImageBrowserViewInterface, which is not a widget, so panelWidget() is
 * the way to the widget itself. Changes in the rating and label controls arrive as delegate calls,
 * currentFilters() gathers what the controls hold, and the shown identifiers sit in m_arrayUUIDs.
 * Both lists call back through the same table view interfaces, so those methods must tell their
 * caller apart by the tableView argument. QWidget has to stay the first base class, because Qt's
 * meta-object compiler requires it.
 */
#pragma once
#include "CategoriesCollectionViewDelegate.h"
#include "ImageBrowserCollectionViewCellDelegate.h"
#include "ImageBrowserPipeline.h"
#include "ImageBrowserViewInterface.h"
#include "LabelsView.h"
#include "RatingView.h"

#include <ui/collection/AnimatedTableViewDataSource.h>
#include <ui/collection/AnimatedTableViewDelegate.h>
#include <ui/collection/AnimatedTableViewDragDelegate.h>

#include <QPixmap>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <functional>

// Forward declarations are enough while the header only stores and returns pointers to these
// classes. An inline method that called into one of them would need its full header here.
class CategoriesCollectionView;
class CategoriesScrollView;
class CustomPopUpButton;
class FVProjectDocument;
class ImageBrowserCollectionView;
class ImageBrowserScrollView;
class ImagesManager;
class QLabel;
class SmallButton;
class SpliterResizer;
class ZoomSlider;

/// The image browser panel of the project window: the top bar (import button, general
/// category, category bar, sort, rating and colour-label filters, zoom) over the image grid,
/// with the grip along its top edge. It owns no model: it shows the identifiers its filter and
/// sort pipeline chose, and every change goes through the image library and the categories
/// with their undo, after which it asks the window to refresh the other panels.
///
/// Topic files: ImageBrowserView.cpp (set-up, top bar, zoom, pipeline, state),
/// +DataSource (the lists' answers, selection, removal, reveal), +DragAndDrop (imports, drags
/// out, category changes). Main thread.
class ImageBrowserView final : public QWidget,
                               public ImageBrowserViewInterface,
                               public RatingViewDelegate,
                               public LabelsViewDelegate,
                               public AnimatedTableViewDataSource,
                               public AnimatedTableViewDelegate,
                               public AnimatedTableViewDragDelegate,
                               public CategoriesCollectionViewDelegate,
                               public ImageBrowserCollectionViewCellDelegate
{
    Q_OBJECT
public:
    // These names are plain text, so the compiler does not notice when a sender and a listener
    // differ by a letter. Use the constants on both sides and keep the spelling as it is.
    static constexpr const char *kPreviewShouldUpdateImageNotification = "PreviewShouldUpdateImage";
    static constexpr const char *kImportedNewImagesNotification = "imagesManagerDidImportedNewImages";
    static constexpr int kTopBarHeight = 40;
    static constexpr int kSeparatorHeight = 2;
    static constexpr int kGripHeight = 4;
    /// Points left for the filter label before the sort pop-up.
    static constexpr int kFilterLabelRoom = 59;
    static constexpr int kDragPictureMargin = 30;
    // A fraction on Qt's scale from 0 to 1: at 0.35 about two thirds of what lies beneath still
    // shows through.
    static constexpr qreal kDragPictureOpacity = 0.35;

    // A parent, when given, owns the widget in Qt's usual way. makePanel() passes its argument
    // straight here, so with a null parent the caller has to delete the panel, which the
    // interface's virtual destructor allows through the returned pointer.
    explicit ImageBrowserView(QWidget *parent = nullptr);
    ~ImageBrowserView() override;
    /// The project window's factory for its image browser.
    static ImageBrowserViewInterface *makePanel(QWidget *parent) { return new ImageBrowserView(parent); }

    // ImageBrowserViewInterface
    QWidget *panelWidget() override { return this; }
    void setParentWindow(FVProjectWindow *window) override;
    void customInit() override;
    void setDelegateForSplitters(CustomSplitView *splitView) override;
    // Replaces the stored pointer and does nothing else. Unlike m_parentWindow it does not turn
    // null by itself, so the spreads view must outlive its use here or be replaced with null
    // first.
    void setSpreadsView(SpreadsViewInterface *spreadsView) override { m_spreadsView = spreadsView; }
    void updateSubviews() override;
    void adjustImagesTableForCurrentZoom() override;
    void willPerformUndoRedo() override;
    bool isFirstResponderView(const QWidget *view) const override;
    QWidget *collectionView() override;
    void deselectAllImages() override;
    void revealImageWithUUID(const QString &uuid) override;
    QList<ImageResourcePtr> sortImageResources(const QList<ImageResourcePtr> &images) const override;
    QString asXMLString() const override;
    void fromXMLElement(const XMLElement &element) override;
    // From here to setImportImagesRequest() the interface has default bodies that do nothing or
    // return an empty value. Dropping one of these overrides would therefore still compile, and
    // the window's call would quietly lose its effect.
    QStringList getSelectedImageUUIDs() const override;
    void selectImageWithUUID(const QString &uuid) override;
    void removeSelectedItems() override;
    bool selectGeneralCategories(qint64 itemIndex) override;
    void reloadTableUsingFilters() override;
    double getImageCellHeight() const override;
    void didReceiveDropOnImageTableWithPaths(const QStringList &paths) override;
    void setImportImagesRequest(std::function<void()> request) override
    {
        // The new request replaces the earlier one, and whatever it captured lives as long as the
        // browser keeps it. Passing an empty function brings back the browser's own file dialog.
        m_importImagesRequest = std::move(request);
    }

    // Top bar and zoom
    void updateTabBarElementsFrame();
    void adjustCategoriesViewSize();
    void adjustVisibilityOfRatingPanel();
    void adjustSpliterResizerPosition();
    void updateRowHeight();
    void onSliderMove();
    void onBtnGeneralCategoriesPressed();
    void onBtnSortImages();
    void onButtonImportImages();
    void selectCategoryAtIndex(qint64 index);
    void sortImages();
    // Takes identifiers because positions do not survive a new sort order or filter: the image at
    // index 2 may be at index 7 afterwards. Read the selection with getSelectedImageUUIDs() before
    // the list is rebuilt and hand it back here after.
    void restoreSelectedImagesWithUUIDs(const QStringList &uuids);
    /// The import hint after an import of any project.
    void imagesManagerDidFinishImportingNewImages();
    /// Decides what a removal of images while designing may take: the identifier of the spread
    /// being designed (the designer fills it; empty without one).
    void setDesignedSpreadUUIDProvider(std::function<QString()> provider)
    {
        // A callable is kept, not an identifier, so the answer can follow the designer from one
        // spread to the next without this class being told.
        m_designedSpreadUUID = std::move(provider);
    }

    // RatingViewDelegate, LabelsViewDelegate
    void ratingDidChangeToRating(qint64 rating) override;
    void equalStateDidChangedToState(qint32 state) override;
    void flagStateDidChangedToFlagState(bool flagged) override;
    // A set, so several colours can be chosen at once, their order carries no meaning and a
    // repeated index counts once.
    void labelsViewDidChangeLabelColorType(const QSet<qint64> &selectedIndexes) override;

    // AnimatedTableViewDataSource (+DataSource)
    qint64 numberOfCellsInTableView(AnimatedTableView *tableView) override;
    AnimatedTableViewCell *tableViewCellForIndex(AnimatedTableView *tableView, qint64 index) override;
    AnimatedTableViewCell *tableViewCellForIndexWithRect(AnimatedTableView *tableView, qint64 index,
                                                         const QRectF &rect) override;
    QSizeF sizeForCellsInTableView(AnimatedTableView *tableView) override;
    // The optional keeps having no answer apart from an answer of zero: insets of 0 on all sides
    // are a real value, while an empty optional says nothing about the insets.
    std::optional<EdgeInsets> boundsInsetsForTableView(AnimatedTableView *tableView) override;
    std::optional<EdgeInsets> cellInsetsForTableView(AnimatedTableView *tableView) override;
    std::optional<float> widthForCellAtIndexInTableView(qint64 index,
                                                        AnimatedTableView *tableView) override;
    std::optional<float> extraSpaceOnTheRightSideForTableView(AnimatedTableView *tableView) override;

    // AnimatedTableViewDelegate (+DataSource)
    void tableViewDidSelectCellsAtIndexes(AnimatedTableView *tableView,
                                          const IndexSet &indexes) override;
    // Take care when reading the result: an optional that holds false still counts as true in a
    // condition, because the test asks whether there is a value. Check for presence first, then
    // read the value itself.
    std::optional<bool> tableViewDidSelectToDeleteCellsAtIndexes(AnimatedTableView *tableView,
                                                                 const IndexSet &indexes) override;
    bool isAllowedRemoveImagesWithIndexes(const IndexSet &indexes);

    // ImageBrowserCollectionViewCellDelegate (+DataSource)
    QString uuidForCell(const ImageBrowserCollectionViewCell *cell) const override;
    qint64 labelColorTypeForCell(const ImageBrowserCollectionViewCell *cell) const override;
    qint64 imageRatingForCell(const ImageBrowserCollectionViewCell *cell) const override;
    QString imageNameForCell(const ImageBrowserCollectionViewCell *cell) const override;
    QString tooltipForCell(const ImageBrowserCollectionViewCell *cell) const override;
    void dataDelegateShouldReloadData() override;
    void recivedDoubleClickOnCell(ImageBrowserCollectionViewCell *cell) override;

    // AnimatedTableViewDragDelegate (+DragAndDrop)
    void tableViewDidReceiveDropWithPaths(AnimatedTableView *tableView,
                                          const QStringList &paths) override;
    void tableViewCellDidReceiveDropWithUUIDs(AnimatedTableView *tableView,
                                              AnimatedTableViewCell *cell, const QStringList &uuids,
                                              bool withCMDPressed) override;
    QString tableViewStringForDragFromIndexes(AnimatedTableView *tableView,
                                              const IndexSet &indexes) override;
    QImage tableViewImageForUUID(AnimatedTableView *tableView, const QString &uuid) override;
    QImage tableViewImageForUUIDs(AnimatedTableView *tableView, const QStringList &uuids) override;
    void tableViewDraggingSessionMovedToPoint(AnimatedTableView *tableView, QDrag *session,
                                              const QPointF &point) override;
    // Qt deletes the QDrag object itself once the drag is over, so the session pointer must not be
    // kept after this call.
    void tableViewDraggingSessionFinished(AnimatedTableView *tableView, QDrag *session) override;

    // CategoriesCollectionViewDelegate (+DragAndDrop)
    bool categoriesCollectionViewDidChangeCategoryName(CategoriesCollectionView *bar,
                                                       const QString &fromName,
                                                       const QString &toName) override;
    bool categoriesCollectionViewDidReceiveUUIDsForCategory(CategoriesCollectionView *bar,
                                                            const QStringList &uuids,
                                                            const QString &name) override;

    // Parts
    FVProjectWindow *parentWindow() const { return m_parentWindow; }
    FVProjectDocument *document() const;
    ImagesManager *imagesManager() const;
    ImageBrowserCollectionView *imagesCollectionView() const { return m_imagesCollectionView; }
    ImageBrowserScrollView *imagesScrollView() const { return m_imagesScrollView; }
    CategoriesCollectionView *categoriesCollectionView() const { return m_categoriesCollectionView; }
    CategoriesScrollView *categoriesScrollView() const { return m_categoriesScrollView; }
    ZoomSlider *zoomSlider() const { return m_zoomSlider; }
    RatingView *ratingView() const { return m_ratingView; }
    LabelsView *labelsView() const { return m_labelsView; }
    CustomPopUpButton *sortImagesButton() const { return m_sortImagesButton; }
    CustomPopUpButton *generalCategoriesButton() const { return m_generalCategoriesButton; }
    SmallButton *importImagesButton() const { return m_importImagesButton; }
    QLabel *binsTextField() const { return m_binsTextField; }
    QLabel *filterTextField() const { return m_filterTextField; }
    SpliterResizer *bottomSplitterResizer() const { return m_bottomSplitterResizer; }
    // Returns a reference to the live list. Copy it before calling anything that rebuilds the
    // shown images, or the contents change during the loop.
    const QStringList &arrayUUIDs() const { return m_arrayUUIDs; }
    QSizeF imageCellSize() const { return m_imageCellSize; }
    qint64 selectedCategory() const { return m_selectedCategory; }
    // Only stores the number: there is no range check, reload or redraw. The grid follows once
    // reloadTableUsingFilters() has run.
    void setSelectedCategory(qint64 index) { m_selectedCategory = index; }
    qint64 selectedGeneralCategories() const { return m_selectedGeneralCategories; }
    /// The filters the controls hold now.
    ImageBrowserFilters currentFilters() const;
    /// The sort pop-up's chosen item.
    int sortType() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The shared callbacks receive the base type, so this test and isCategoryBar() come before any
    // use of an index: index 3 means an image in one list and a category in the other.
    bool isImageGrid(const AnimatedTableView *tableView) const;
    bool isCategoryBar(const AnimatedTableView *tableView) const;
    bool namesShown() const;
    float zoomValue() const;
    void setZoomValue(float zoom);
    void layoutGrid();
    void postPreviewUpdate(const QVariantMap &userInfo);
    void showAlreadyExistsAlert(const QString &name);
    void finishImportWithCanceledUUIDs(const QStringList &newUUIDs, const QStringList &canceled);
    void openOwnImportDialog();
    QStringList categoryList() const;

    // The control pointers start as null and their getters return them unchecked, so code that
    // runs before the controls are created gets null.
    ZoomSlider *m_zoomSlider = nullptr;
    RatingView *m_ratingView = nullptr;
    LabelsView *m_labelsView = nullptr;
    CustomPopUpButton *m_sortImagesButton = nullptr;
    CustomPopUpButton *m_generalCategoriesButton = nullptr;
    ImageBrowserScrollView *m_imagesScrollView = nullptr;
    ImageBrowserCollectionView *m_imagesCollectionView = nullptr;
    CategoriesScrollView *m_categoriesScrollView = nullptr;
    CategoriesCollectionView *m_categoriesCollectionView = nullptr;
    QLabel *m_filterTextField = nullptr;
    SmallButton *m_importImagesButton = nullptr;
    CustomPopUpButton *m_missingFilesButton = nullptr;
    QLabel *m_binsTextField = nullptr;
    SpliterResizer *m_bottomSplitterResizer = nullptr;
    // A default QSizeF is -1 by -1, not 0 by 0, so until a size is assigned imageCellSize()
    // returns one whose isValid() is false.
    QSizeF m_imageCellSize;
    // Kept as an index, not a name, so inserting or removing a category ahead of it changes which
    // category is meant.
    qint64 m_selectedCategory = 0;
    // Uses the numbering of selectGeneralCategories(), so the initial 0 stands for all images.
    qint64 m_selectedGeneralCategories = 0;
    // The order matters as much as the content, because a cell's index is its position here.
    QStringList m_arrayUUIDs;
    QPixmap m_separatorImage;
    // Becomes null by itself when the window is destroyed, so test it before each use.
    QPointer<FVProjectWindow> m_parentWindow;
    SpreadsViewInterface *m_spreadsView = nullptr; // not owned
    // Calling an empty std::function throws std::bad_function_call, so this one and
    // m_designedSpreadUUID must be tested before they are called.
    std::function<void()> m_importImagesRequest;
    std::function<QString()> m_designedSpreadUUID;
    float m_zoomMaximum = 0;
    bool m_didCustomInit = false;
};
