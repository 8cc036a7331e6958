#pragma once
#include "ClientProofingView.h"
#include "ImageInspectorGeometry.h"
#include "ImageParametersViewDelegate.h"

#include <album/TimelineElement.h>
#include <designer/canvas/DVFrameViewWarningIconDelegate.h>
#include <designer/objects/DVFrame.h>
#include <images/ImageResource.h>
#include <platform/IndexSet.h>
#include <templates/LayoutFrame.h>
#include <ui/controls/CustomExpandedView.h>
#include <ui/controls/OpenPageImageView.h>

#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <optional>

class AlbumManager;
class ClientProofingWebViewInterface;
class FVProjectDocument;
class ImageInfoView;
class ImageMetadataModel;
class ImageParametersView;
class InspectorWindowActions;
class MissingImageContextView;
class OpenPageImageOverlayView;
class ProjectInfoContextViewInterface;
class QLabel;
class QScrollArea;
class QTableView;
class QToolButton;
class UndoManager;

/// The image inspector, page 0 of the inspector panel: whatever the image browser, the timeline,
/// the spreads list or the designer selected, shown as one image in its frame (crop preview with
/// its lines and warning, name, rating strip, metadata, frame size and effective resolution,
/// zoom, rotation, border and opacity, the cloud-proofing section of a timeline or designer
/// image), as a count with the parameters that can be edited
/// together, as the missing-image view, or, with nothing selected, as the project summary.
/// Edits go to the album (normal mode) or the window's designer calls; one gesture is one undo
/// step. Topic files: PreviewSuperview.cpp (selection and display), +Layout (crop preview and
/// sections), +Edits (the controls' messages). Main thread.
class PreviewSuperview final : public QWidget,
                               public DVFrameViewWarningIconDelegate,
                               public ImageParametersViewDelegate,
                               public OpenPageImageViewDelegate,
                               public ClientProofingViewProtocol
{
    Q_OBJECT
public:
    /// Section bits of `collapsibleViewsState`.
    static constexpr quint64 kSummaryBits = 1 | 2 | 4;
    static constexpr quint64 kImageInformationBit = 64;
    static constexpr quint64 kSpreadDesignBit = 128;
    static constexpr quint64 kProofingBit = 256;
    static constexpr double kInfoViewHeight = 47;
    static constexpr double kSectionHeaderHeight = 26;
    static constexpr double kContentWidth = 305;

    /// The selection as read from a notification's user information; keys of the wrong type
    /// count as absent.
    struct Selection
    {
        std::optional<QString> uuid;
        std::optional<qint64> selectionCount;
        bool selectedInImageBrowser = false;
        LayoutFramePtr layoutFrameNoBleed;
        LayoutFramePtr layoutFrameBleed;
        LayoutFramePtr layoutFrameOriginal;
        std::optional<qint64> spreadPosition;
        std::optional<QList<qint64>> selectedTimelineElements;
        std::optional<QStringList> selectedDesignerUUIDs;
        bool textFrameSelected = false;
        QImage image;
    };
    static Selection readSelection(const QVariantMap &info);

    explicit PreviewSuperview(QWidget *parent = nullptr);
    ~PreviewSuperview() override;

    void setDocument(FVProjectDocument *document); // not owned
    void setActions(InspectorWindowActions *actions) { m_actions = actions; } // not owned
    /// Not owned; the panel makes it before customInit (null: no summary).
    void setProjectInfoContextView(ProjectInfoContextViewInterface *summary);
    void customInit();
    /// The panel's one proofing page (not owned); null takes it out of the proofing section.
    void setClientProofingWebView(ClientProofingWebViewInterface *webView);

    quint64 collapsibleViewsState() const;
    void setCollapsibleViewsState(quint64 state);

    void updateContentWithInfoObject(const QVariantMap &info);
    void updateProjectInfoContextView();
    void updateFrames();
    void updateProofingView();
    void updateSubviews();

    // Crop preview (PreviewSuperview+Layout.cpp)
    void updateCropView();
    /// The crop preview's zoom, offset, tilt, flip and opacity from the selection, so that an
    /// edit sends the selected frame's other values back unchanged.
    void loadCropParameters(bool fromBrowser, qint32 frameType, const QRectF &insets);
    void updateBleedLines();
    void updateOverlayView();
    void updateCropViewWarningIcon(double outputScaleFactor);
    void updateRuleOfThirdsGridVisibility();
    void checkVisibilityOfBleedAndSafeZone();
    void checkVisibilityOfInsidePrintTrimValue();
    /// Sections (PreviewSuperview+Layout.cpp)
    void adjustViewComponents();

    // Values
    void updateZoomAndScaleInUI();
    void updateImageParametersView();
    void checkSelectedTimelineElementsAndUpdateStrokeEnable();
    void updateImageInfoView();
    void updateExifDataTableView();
    void updateEffectivePPI();
    std::optional<double> currentLayoutEffectivePPI() const;
    std::optional<QSizeF> currentLayoutSizeInInch() const;
    double getInnerBleedWidthForRelatedSpreadElement() const;
    ImageInspectorGeometry::AlbumPixels albumPixels() const;

    // Edits (PreviewSuperview+Edits.cpp)
    void imageParametersViewDidChangeZoom(ImageParametersView *view, double percent) override;
    void imageParametersViewDidUpdateZoom(ImageParametersView *view, double percent) override;
    void imageParametersViewDidChangeAngle(ImageParametersView *view, double radians) override;
    void imageParametersViewDidUpdateAngle(ImageParametersView *view, double radians) override;
    void imageParametersViewDidChangeStrokeColor(ImageParametersView *view,
                                                 const QColor &color) override;
    void imageParametersViewDidUpdateStrokeColor(ImageParametersView *view,
                                                 const QColor &color) override;
    void imageParametersViewDidChangeStrokeWidth(ImageParametersView *view, double inches) override;
    void imageParametersViewDidUpdateStrokeWidth(ImageParametersView *view, double inches) override;
    void imageParametersViewDidChangeOpacity(ImageParametersView *view, double opacity) override;
    void imageParametersViewDidUpdateOpacity(ImageParametersView *view, double opacity) override;
    void imageParametersViewDidOpenColorPicker(ImageParametersView *view) override;
    void imageParametersViewDidCloseColorPicker(ImageParametersView *view) override;
    void tapOnDisableImageParametersView(ImageParametersView *view) override;
    void shouldMakeNewFirstResponder() override;
    void openPageImageViewDidChangeImage(OpenPageImageView *view) override;
    void openPageImageViewDidFinishCropping(OpenPageImageView *view) override;
    void expandedViewChangedSize(CustomExpandedView *view) override;
    // The proofing section's questions
    bool isProofingViewEnable() override;
    bool isValidUserToken() override;
    void forceShowProofingLoginWindow() override;
    /// The designer's frame view of `uuid` changed its output scale factor.
    void outputScaleFatorDidChange(double factor, const QString &uuid) override;
    /// The per-cent zoom of the controls as the crop preview and the model need it.
    double calculateNewZoomValueForLayoutType(qint32 frameType, double percent) const;

    // State and views (for the panel and tests)
    const Selection &selection() const { return m_selection; }
    TimelineElementPtr currentTimelineElement() const { return m_currentTimelineElement; }
    DVFramePtr currentDesignerFrame() const { return m_currentDesignerFrame; }
    ImageResourcePtr currentImageResource() const { return m_currentImageResource; }
    bool isShowInfoView() const { return m_isShowInfoView; }
    bool shouldHideExifData() const { return m_shouldHideExifData; }
    QLabel *imageName() const { return m_imageName; }
    OpenPageImageView *openPageImageView() const { return m_openPageImageView; }
    OpenPageImageOverlayView *overlayView() const { return m_overlayView; }
    ImageParametersView *imageParametersView() const { return m_imageParametersView; }
    ImageInfoView *imageInfoView() const { return m_imageInfoView; }
    CustomExpandedView *designExpandedView() const { return m_designExpandedView; }
    CustomExpandedView *imageInfoExpandedView() const { return m_imageInfoExpandedView; }
    QTableView *tableEXIFData() const { return m_tableEXIFData; }
    ImageMetadataModel *exifModel() const { return m_exifModel; }
    QScrollArea *contentScrollView() const { return m_contentScrollView; }
    QWidget *scrollContent() const { return m_scrollContent; }
    QToolButton *warningLayoutFrameIcon() const { return m_warningIcon; }
    QToolButton *mattedAlbumMarkButton() const { return m_mattedMark; }
    MissingImageContextView *missingImageView() const { return m_missingImageView; }
    ClientProofingView *clientProofingView() const { return m_proofingView; }
    QWidget *projectInfoWidget() const;
    /// The last preview layout (scale, rectangle, height).
    const ImageInspectorGeometry::CropPreviewLayout &cropLayout() const { return m_cropLayout; }
    /// Height the scroll content needs.
    double neededContentHeight() const { return m_neededHeight; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isDesignerMode() const;
    AlbumManager *album() const;
    QWidget *makeSectionHeader(CustomExpandedView *section, const char *titleKey);
    void findRelatedTimelineElementWithUUID(const QString &uuid);
    bool isMultipleSelection() const;
    bool hasPreviewImage() const { return m_hasPreviewImage; }
    void requestBigImage();
    void updateDesignViewHeight();
    void updateExifInfoViewHeight();
    void layoutDesignSection();
    void layoutInfoSection();
    void showWarningIcon(bool shown);
    // Crop, border and several-image routes of the edits.
    void applyZoom(double percent, bool live);
    void updateTimelineElementCropParametersAndAddToUndo(bool addToUndo);
    void updateTimelineElementStrokeParametersAndAddToUndo(bool addToUndo);
    void updateTimelineElementStrokeStrokeWidth(double inches, bool addToUndo);
    void updateTimelineElementStrokeColor(const QColor &color, bool addToUndo);
    void updateTimelineElementOpacity(double opacity, bool addToUndo);
    void showGridForChange(bool final);
    QList<qint64> selectedIndexes() const;
    bool hasSeveralTimelineIndexes() const;
    bool hasDesignerUUIDs() const;
    void beginGesture();
    void endGesture();

    QPointer<FVProjectDocument> m_document;
    InspectorWindowActions *m_actions = nullptr;          // not owned
    ClientProofingWebViewInterface *m_webView = nullptr;  // not owned
    ProjectInfoContextViewInterface *m_summary = nullptr; // not owned
    Selection m_selection;
    TimelineElementPtr m_currentTimelineElement;
    DVFramePtr m_currentDesignerFrame;
    ImageResourcePtr m_currentImageResource;
    QImage m_previewImage;
    QImage m_bigImage;
    QSizeF m_previewSize;
    QString m_bigImageUUID;
    QPointer<UndoManager> m_gestureUndoManager;
    bool m_hasPreviewImage = false;
    bool m_isShowInfoView = false;
    bool m_shouldHideExifData = true;
    bool m_missingShown = false;
    bool m_parametersHidden = true;
    bool m_designHidden = true;
    bool m_infoHidden = true;
    int m_gestureDepth = 0;
    double m_neededHeight = 0;
    ImageInspectorGeometry::CropPreviewLayout m_cropLayout;

    QScrollArea *m_contentScrollView = nullptr;
    QWidget *m_scrollContent = nullptr;
    QLabel *m_imageName = nullptr;
    QToolButton *m_warningIcon = nullptr;
    QToolButton *m_mattedMark = nullptr;
    CustomExpandedView *m_designExpandedView = nullptr;
    CustomExpandedView *m_imageInfoExpandedView = nullptr;
    OpenPageImageView *m_openPageImageView = nullptr;
    OpenPageImageOverlayView *m_overlayView = nullptr;
    ImageParametersView *m_imageParametersView = nullptr;
    QWidget *m_imageParametersBottomLine = nullptr;
    ImageInfoView *m_imageInfoView = nullptr;
    QTableView *m_tableEXIFData = nullptr;
    ImageMetadataModel *m_exifModel = nullptr;
    MissingImageContextView *m_missingImageView = nullptr;
    ClientProofingView *m_proofingView = nullptr;
};
