/*
 * Builds the inspector's widgets, parses a selection handed over as a variant map, and fills the
 * sections from it. The constructor creates the widgets, customInit wires them up, and
 * updateContentWithInfoObject then does the main work: it stores the parsed selection, finds the
 * current timeline element or designer frame and its image resource, and runs refresh steps that
 * read this shared state. updateSubviews repeats many of those steps for an unchanged selection.
 * Layout follows the content steps, because they decide which sections show and how tall they are.
 * Mode checks ask the window again through isDesignerMode.
 */
#include "PreviewSuperview.h"

#include "ClientProofingWebViewInterface.h"
#include "InspectorSectionHeader.h"
#include "ImageInfoView.h"
#include "ImageMetadataModel.h"
#include "ImageParametersView.h"
#include "InspectorWindowActions.h"
#include "MissingImageContextView.h"
#include "ProjectInfoContextViewInterface.h"

#include <album/AlbumManager.h>
#include <album/AlbumProductDefinition.h>
#include <album/SpreadElement.h>
#include <designer/objects/DVImageFrame.h>
#include <document/FVProjectDocument.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <foundation/Utilities+ColorImage.h>
#include <foundation/Utilities.h>
#include <images/ImageLabel.h>
#include <images/ImageVersionBuilder.h>
#include <images/ImageVersionLoader.h>
#include <images/ImagesManager.h>
#include <ui/controls/CropViewZoomSlider.h>
#include <ui/controls/OpenPageImageOverlayView.h>
#include <ui/controls/SkinImages.h>

#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>

#include <cmath>

namespace {

// Accepts integer types and nothing else, with no conversion from text, doubles or booleans. This
// keeps an absent value apart from a zero, a difference updateContentWithInfoObject relies on for
// the selection count.
std::optional<qint64> previewIntegerValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toLongLong();
    default:
        return std::nullopt;
    }
}

// Takes a boolean or a non-zero integer as true. A missing key arrives as an invalid variant and
// gives false.
bool previewFlagValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const std::optional<qint64> number = previewIntegerValue(value);
    return number && *number != 0;
}

// The frame may be stored under its own pointer type or under the general archivable one. A
// variant's type must match exactly, so both are tried. An archivable object of another class
// makes the cast return null, which the callers treat as no frame.
LayoutFramePtr previewLayoutFrameValue(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<LayoutFramePtr>())
        return value.value<LayoutFramePtr>();
    if (value.metaType() == QMetaType::fromType<ArchivablePtr>())
        return std::dynamic_pointer_cast<LayoutFrame>(value.value<ArchivablePtr>());
    return {};
}

// Reads three list forms into one. In a plain variant list, entries that are not integers are
// skipped, so 1, "x", 3 gives 1 and 3. A recognised but empty list comes back as an empty list,
// while an unknown type gives no value at all.
std::optional<QList<qint64>> previewIndexListValue(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<IndexSet>())
        return value.value<IndexSet>().toList();
    if (value.metaType() == QMetaType::fromType<QList<qint64>>())
        return value.value<QList<qint64>>();
    if (value.typeId() == QMetaType::QVariantList) {
        QList<qint64> indexes;
        for (const QVariant &entry : value.toList()) {
            if (const std::optional<qint64> index = previewIntegerValue(entry))
                indexes.append(*index);
        }
        return indexes;
    }
    return std::nullopt;
}

// Same contract as the index list: entries that are not strings are left out, and an unknown type
// gives no value instead of an empty list.
std::optional<QStringList> previewStringListValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    if (value.typeId() == QMetaType::QVariantList) {
        QStringList strings;
        for (const QVariant &entry : value.toList()) {
            if (entry.typeId() == QMetaType::QString)
                strings.append(entry.toString());
        }
        return strings;
    }
    return std::nullopt;
}

// Makes a frame at the origin that is as large as a picture, for an element that lies on no spread
// and so has no layout frame.
LayoutFramePtr previewFrameOfSize(const QSizeF &size)
{
    auto frame = std::make_shared<LayoutFrame>();
    frame->setFrame(QRectF(QPointF(0, 0), size));
    return frame;
}

} // namespace

// Turns the loosely typed map into a Selection without touching the widget. Values of a wrong type
// are treated like missing ones, so a bad entry leaves its field at the default. The keys,
// including selectedUUDs, have to match the sender's spelling letter for letter.
PreviewSuperview::Selection PreviewSuperview::readSelection(const QVariantMap &info)
{
    Selection selection;
    const QVariant uuid = info.value(QStringLiteral("uuid"));
    // An empty UUID counts as none, so the later branches can test just for its presence.
    if (uuid.typeId() == QMetaType::QString && !uuid.toString().isEmpty())
        selection.uuid = uuid.toString();
    selection.selectionCount = previewIntegerValue(info.value(QStringLiteral("selectionCount")));
    selection.selectedInImageBrowser = previewFlagValue(info.value(QStringLiteral("selected_in_ib")));
    selection.layoutFrameNoBleed = previewLayoutFrameValue(info.value(QStringLiteral("layoutFrameNoBleed")));
    selection.layoutFrameBleed = previewLayoutFrameValue(info.value(QStringLiteral("layoutFrameBleed")));
    selection.layoutFrameOriginal =
        previewLayoutFrameValue(info.value(QStringLiteral("layoutFrameOriginal")));
    selection.spreadPosition = previewIntegerValue(info.value(QStringLiteral("spread_position")));
    if (info.contains(QStringLiteral("selectedTimelineElements")))
        selection.selectedTimelineElements =
            previewIndexListValue(info.value(QStringLiteral("selectedTimelineElements")));
    if (info.contains(QStringLiteral("selectedUUDs")))
        selection.selectedDesignerUUIDs =
            previewStringListValue(info.value(QStringLiteral("selectedUUDs")));
    selection.textFrameSelected = previewFlagValue(info.value(QStringLiteral("textFrameSelected")));
    const QVariant image = info.value(QStringLiteral("image"));
    if (image.typeId() == QMetaType::QImage)
        selection.image = image.value<QImage>();
    return selection;
}

// Creates the child widgets but connects no delegates and fills in no data, which is left to
// customInit. The widgets have parents and are deleted with them.
PreviewSuperview::PreviewSuperview(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("previewView"));
    setAttribute(Qt::WA_Hover);
    m_contentScrollView = new QScrollArea(this);
    m_contentScrollView->setObjectName(QStringLiteral("contentScrollView"));
    m_contentScrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The column is the parent of the title row, the sections, the missing-image view and the
    // proofing view, so their positions in adjustViewComponents are relative to it.
    m_scrollContent = InspectorSectionHeader::makeWhiteScrollColumn(m_contentScrollView);

    const InspectorSectionHeader::TitleRow titleRow = InspectorSectionHeader::makeTitleRow(
        m_scrollContent, QStringLiteral("imageName"), QStringLiteral("warningLayoutFrameIcon"));
    m_imageName = titleRow.title;
    m_warningIcon = titleRow.warningIcon;
    m_mattedMark = titleRow.mattedMark;

    m_designExpandedView = new CustomExpandedView(m_scrollContent);
    m_designExpandedView->setObjectName(QStringLiteral("designExpandedView"));
    m_openPageImageView = new OpenPageImageView(m_designExpandedView);
    // Created after the preview within the same parent, so it starts out above it;
    // layoutDesignSection raises it again after placing both.
    m_overlayView = new OpenPageImageOverlayView(m_designExpandedView);
    m_imageParametersView = new ImageParametersView(m_designExpandedView);
    m_imageParametersBottomLine = new QWidget(m_designExpandedView);
    m_imageParametersBottomLine->setAutoFillBackground(true);
    QPalette linePalette = m_imageParametersBottomLine->palette();
    linePalette.setColor(QPalette::Window, QColor(220, 220, 220));
    m_imageParametersBottomLine->setPalette(linePalette);

    m_imageInfoExpandedView = new CustomExpandedView(m_scrollContent);
    m_imageInfoExpandedView->setObjectName(QStringLiteral("imageInfoExpandedView"));
    m_imageInfoView = new ImageInfoView(m_imageInfoExpandedView);
    m_tableEXIFData = new QTableView(m_imageInfoExpandedView);
    m_tableEXIFData->setObjectName(QStringLiteral("tableEXIFData"));
    m_exifModel = new ImageMetadataModel(this);
    m_tableEXIFData->setModel(m_exifModel);
    m_tableEXIFData->horizontalHeader()->hide();
    m_tableEXIFData->verticalHeader()->hide();
    // layoutInfoSection counts 20 pixels per row, so a change here has to be made there too.
    m_tableEXIFData->verticalHeader()->setDefaultSectionSize(20);
    m_tableEXIFData->setShowGrid(false);
    m_tableEXIFData->setFrameShape(QFrame::NoFrame);
    m_tableEXIFData->setSelectionMode(QAbstractItemView::NoSelection);
    m_tableEXIFData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableEXIFData->setWordWrap(false);
    m_tableEXIFData->setTextElideMode(Qt::ElideRight);
    m_tableEXIFData->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The table does not scroll by itself. layoutInfoSection makes it tall enough for its rows,
    // and the outer scroll area moves the whole column.
    m_tableEXIFData->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_missingImageView = new MissingImageContextView(m_scrollContent);
    m_proofingView = new ClientProofingView(m_scrollContent);
}

PreviewSuperview::~PreviewSuperview()
{
    // Child widgets are deleted by the base class, after this class's part is already gone.
    // Detaching the delegate and the page first keeps the proofing view from calling back into a
    // half-destroyed inspector.
    m_proofingView->setClientProofingWebView(nullptr);
    m_proofingView->setProofingDelegate(nullptr);
}

void PreviewSuperview::setDocument(FVProjectDocument *document)
{
    m_document = document;
}

// Has to come before customInit, which embeds the summary widget if there is one.
void PreviewSuperview::setProjectInfoContextView(ProjectInfoContextViewInterface *summary)
{
    m_summary = summary;
}

QWidget *PreviewSuperview::projectInfoWidget() const
{
    return m_summary ? m_summary->summaryWidget() : nullptr;
}

// Without window actions the inspector works in normal mode. A true result therefore also means
// that m_actions is set.
bool PreviewSuperview::isDesignerMode() const
{
    return m_actions && m_actions->isDesignerViewMode();
}

AlbumManager *PreviewSuperview::album() const
{
    return m_document ? m_document->albumManager() : nullptr;
}

QWidget *PreviewSuperview::makeSectionHeader(CustomExpandedView *section, const char *titleKey)
{
    return InspectorSectionHeader::makeSectionHeader(section, titleKey, this, int(kContentWidth));
}

// One-time setup after construction. It installs the delegates and event filters, prepares the
// section headers and leaves the project summary as the visible content until a selection arrives.
void PreviewSuperview::customInit()
{
    m_imageParametersView->customInit();
    m_imageParametersView->setDelegate(this);

    m_openPageImageView->setContentDelegate(this);
    m_openPageImageView->setShouldDrawBorder(false);
    m_openPageImageView->setShouldDrawImages(true);
    // Cropping stays off until updateContentWithInfoObject enables the preview for a selection
    // outside the image browser.
    m_openPageImageView->setEnabled(false);
    // Together with the slider filters below, this lets eventFilter open and close the undo group.
    // A control without the filter would record its live steps outside a gesture group.
    m_openPageImageView->installEventFilter(this);
    for (QWidget *slider :
         {static_cast<QWidget *>(m_imageParametersView->zoomSlider()),
          static_cast<QWidget *>(m_imageParametersView->rotationSlider()),
          static_cast<QWidget *>(m_imageParametersView->strokeWidthSlider()),
          static_cast<QWidget *>(m_imageParametersView->opacitySlider())})
        slider->installEventFilter(this);
    // The overlay passes the mouse to the crop view under it.
    m_overlayView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_overlayView->setBackgroundColor(QColor::fromRgbF(1, 1, 1, 0.75));
    m_overlayView->setInsideColor(Qt::transparent);
    m_overlayView->setInsideRectStrokeColor(ImageLabel::colorForStandardType(3));
    m_overlayView->hide();

    m_imageInfoView->customInit();
    m_imageInfoView->setLeftOffset(25);
    m_imageInfoView->setRightOffset(25);

    // No metadata has been read yet, so the section starts as if there were none;
    // updateExifDataTableView decides anew for each resource.
    m_shouldHideExifData = true;
    makeSectionHeader(m_designExpandedView, "SpreadDesign");
    makeSectionHeader(m_imageInfoExpandedView, "ImageInformation");

    m_imageName->clear();
    m_imageInfoView->hide();
    m_imageParametersView->hide();
    m_warningIcon->setIcon(QIcon(SkinImages::imageNamed(QStringLiteral("warning-icon"), 2.0)));
    m_warningIcon->setIconSize(QSize(20, 20));

    if (QWidget *summary = projectInfoWidget()) {
        // Changing a widget's parent hides it, which is why show is called explicitly below. The
        // raise puts it over the scroll view, whose geometry it shares.
        summary->setParent(this);
        summary->setGeometry(rect());
        m_summary->customInit();
        updateProjectInfoContextView();
        summary->show();
        summary->raise();
    }
    m_missingImageView->customInit();
    // The handlers look at m_actions when they run, so the window actions may also be set after
    // customInit.
    m_missingImageView->relinkHandler = [this](const QList<ImageResourcePtr> &images) {
        if (m_actions)
            m_actions->showRelinkPanelForResources(images);
    };
    m_missingImageView->replaceHandler = [this](const ImageResourcePtr &image) {
        if (m_actions)
            m_actions->onReplaceImageResourceMenuItem(image);
    };
    m_missingImageView->hide();
    m_proofingView->customInit();
    m_proofingView->setProofingDelegate(this);
    m_proofingView->hide();
    m_scrollContent->resize(int(kContentWidth), height());
    m_contentScrollView->setGeometry(rect());
    m_contentScrollView->hide();
}

// Section state

quint64 PreviewSuperview::collapsibleViewsState() const
{
    // The summary contributes its own bits and nothing else. The mask stops it from overwriting
    // the three bits this class adds for its sections.
    quint64 state = m_summary ? (m_summary->collapsibleViewsState() & kSummaryBits) : 0;
    if (m_proofingView->isViewExpanded())
        state |= kProofingBit;
    if (m_designExpandedView->isViewExpanded())
        state |= kSpreadDesignBit;
    if (m_imageInfoExpandedView->isViewExpanded())
        state |= kImageInformationBit;
    return state;
}

void PreviewSuperview::setCollapsibleViewsState(quint64 state)
{
    // The summary receives the complete state, without the mask used for reading, while each
    // section here picks out its own bit.
    if (m_summary)
        m_summary->setCollapsibleViewsState(state);
    m_proofingView->setViewExpanded((state & kProofingBit) != 0);
    m_designExpandedView->setViewExpanded((state & kSpreadDesignBit) != 0);
    m_imageInfoExpandedView->setViewExpanded((state & kImageInformationBit) != 0);
}

// Selection

void PreviewSuperview::updateContentWithInfoObject(const QVariantMap &info)
{
    // The refresh methods read m_selection and not the map, so it is replaced before anything else
    // happens.
    m_selection = readSelection(info);
    // This is a reference to the member and not a copy: later writes to m_selection, such as the
    // substitute frame below, show through it as well.
    const Selection &selection = m_selection;
    const bool designer = isDesignerMode();
    ImagesManager *images = m_document ? m_document->imagesManager() : nullptr;
    m_previewImage = selection.image;
    m_hasPreviewImage = !m_previewImage.isNull();

    // Switches to the resource with the given UUID. An unknown or empty UUID gives a null
    // resource, and then no preview is reported. Dropping m_bigImage makes the later
    // requestBigImage fetch the picture instead of keeping the old one.
    auto takeImage = [&](const QString &imageUUID) {
        m_currentImageResource =
            images ? images->dictImageResources().value(imageUUID) : ImageResourcePtr();
        m_bigImage = QImage();
        m_hasPreviewImage = false;
        if (m_currentImageResource) {
            // The 512-pixel version stands for the image; its pixels come off the GUI thread.
            const QSize middle = ImageVersionBuilder::versionSize(
                m_currentImageResource->originalImageSize(), ImageVersion::Middle);
            m_previewImage = QImage();
            // Either an existing version file or a known original size is enough, so the controls
            // can appear before the picture has been loaded.
            m_hasPreviewImage = m_currentImageResource->hasVersionFile(ImageVersion::Middle)
                                || !middle.isEmpty();
            m_selection.image = QImage();
            if (!middle.isEmpty() && m_hasPreviewImage)
                m_previewSize = QSizeF(middle);
        }
    };

    // Cleared before takeImage can set it. Otherwise an image without a known size would inherit
    // the previous picture's size.
    m_previewSize = QSizeF();
    if (selection.selectedInImageBrowser && selection.uuid) {
        // For the image browser the UUID names the image itself. In the branch below it names a
        // timeline element or a designer frame, and the image's UUID has to be looked up from
        // that.
        takeImage(*selection.uuid);
    } else if (selection.uuid) {
        findRelatedTimelineElementWithUUID(*selection.uuid);
        QString imageUUID;
        if (designer) {
            if (m_currentDesignerFrame && m_currentDesignerFrame->imageFrame())
                imageUUID = m_currentDesignerFrame->imageFrame()->uuid();
        } else if (m_currentTimelineElement) {
            imageUUID = m_currentTimelineElement->imageUUID();
        }
        takeImage(imageUUID);
        // An element on no spread has no layout frame, so the picture's own size takes its place.
        // A version of 512 by 341 gives a frame of 512 by 341, and the crop preview keeps the
        // picture's proportions.
        if (!designer && m_currentTimelineElement && m_currentTimelineElement->spreadIndex() == -1
            && !m_previewSize.isEmpty())
            m_selection.layoutFrameNoBleed = previewFrameOfSize(m_previewSize);
    } else {
        // No UUID means that no single item is described, so the metadata, the element, the
        // resource and the title of the last one are cleared.
        m_exifModel->setRows({});
        m_currentTimelineElement.reset();
        m_currentImageResource.reset();
        m_bigImage = QImage();
        m_imageName->setText(selection.textFrameSelected ? localized("TextFrameTitle") : QString());
        m_imageName->setToolTip(QString());
    }

    m_contentScrollView->show();
    // The summary covers the same area as the scroll view. It comes back further down when the
    // count is zero.
    if (QWidget *summary = projectInfoWidget())
        summary->hide();
    AlbumManager *albumManager = album();
    m_mattedMark->setVisible(albumManager && albumManager->isMattedAlbum());

    // An absent count stands for one described item and zero for an empty selection. Both may show
    // the missing-image view, but a group of placed items does not, since one lost file should not
    // hide their shared controls.
    const bool countAbsentOrZero = !selection.selectionCount || *selection.selectionCount == 0;
    const bool missing = (selection.selectedInImageBrowser || countAbsentOrZero)
                         && m_currentImageResource
                         && (!QFileInfo::exists(m_currentImageResource->pathToOriginalFile())
                             || m_currentImageResource->isMissing());
    m_missingShown = missing;
    if (missing) {
        // updateDesignViewHeight and updateExifInfoViewHeight do not run while the missing view is
        // shown, so the flags and widgets are switched off by hand.
        m_designHidden = true;
        m_infoHidden = true;
        m_designExpandedView->hide();
        m_imageInfoExpandedView->hide();
        m_proofingView->hide();
        m_missingImageView->show();
        m_missingImageView->updateWithImageResource(m_currentImageResource);
    } else {
        bool hideParameters = true;
        // Browser images have no frame to adjust. A single item needs a picture, whereas a counted
        // selection keeps the controls because they edit the list.
        if (selection.selectedInImageBrowser)
            hideParameters = true;
        else if (countAbsentOrZero)
            hideParameters = !m_hasPreviewImage;
        else
            hideParameters = false;
        // A negative position overrides the choice above and hides the controls even for a counted
        // selection.
        if (!hideParameters && selection.spreadPosition && *selection.spreadPosition < 0)
            hideParameters = true;
        m_parametersHidden = hideParameters;
        m_missingImageView->hide();
        m_imageInfoView->setVisible(m_hasPreviewImage);
        m_imageParametersView->setVisible(!hideParameters);
        m_openPageImageView->setEnabled(!selection.selectedInImageBrowser);
        // The section itself stays hidden without a proofing package.
        m_proofingView->setVisible(selection.uuid && !selection.selectedInImageBrowser);
        m_imageParametersView->setZoomControlsHidden(false);
        m_imageParametersView->setRotateControlsHidden(false);
        m_imageParametersView->setOpacityControlsHidden(false);
    }
    // Clears an icon left from the previous selection. updateCropView returns early while the
    // picture is missing and would otherwise leave it showing.
    if (!(selection.selectionCount && *selection.selectionCount == 1
          && !selection.selectedInImageBrowser))
        showWarningIcon(false);

    // The order carries data: requestBigImage provides the picture updateCropView draws, the crop
    // view fixes the preview's height, and the metadata step fixes the row count.
    // adjustViewComponents needs both to stack the sections.
    updateProofingView();
    updateOverlayView();
    requestBigImage();
    updateCropView();
    updateImageInfoView();
    updateImageParametersView();
    updateExifDataTableView();
    m_isShowInfoView = false;
    adjustViewComponents();
    updateRuleOfThirdsGridVisibility();
    updateProjectInfoContextView();

    // Three cases follow: no count shows the crop preview of one item, a positive count shows
    // shared controls under a summarising title, and zero shows the project summary or, in the
    // designer, a selected text frame.
    if (!selection.selectionCount) {
        m_overlayView->show();
        m_openPageImageView->show();
        m_imageParametersBottomLine->hide();
    } else {
        const qint64 count = *selection.selectionCount;
        if (count != 0) {
            // Frames the window no longer knows are not counted. With three UUIDs, one unknown and
            // two frames without a picture, both counters reach 2 and the title is the one for
            // empty frames. With a picture in one of the two it is the title for selected frames.
            int emptyFrames = 0;
            int frames = 0;
            if (designer && selection.selectedDesignerUUIDs && m_actions) {
                for (const QString &uuid : *selection.selectedDesignerUUIDs) {
                    const DVFramePtr frame = m_actions->designerFrameWithUUID(uuid);
                    if (!frame)
                        continue;
                    ++frames;
                    if (!frame->imageFrame())
                        ++emptyFrames;
                }
            }
            // Testing frames as well matters, because two zero counters are equal too and would
            // otherwise announce empty frames when none was found.
            if (designer && frames > 0 && emptyFrames == frames)
                m_imageName->setText(localized("EmptyImageFrameTitle"));
            else if (designer && emptyFrames > 0)
                m_imageName->setText(localized("SelectedFramesTitle").arg(count));
            else
                m_imageName->setText(localized("SelectedImages").arg(count));
            m_imageParametersBottomLine->show();
        } else {
            m_openPageImageView->setEnabled(false);
            m_imageInfoView->hide();
            m_imageParametersBottomLine->hide();
            // A text frame in the designer has no picture but is still a selection, so the scroll
            // view stays with its title. In the other cases an empty selection gives way to the
            // project summary.
            if (!designer || !selection.textFrameSelected) {
                if (QWidget *summary = projectInfoWidget()) {
                    summary->show();
                    summary->raise();
                }
                m_contentScrollView->hide();
            } else {
                m_imageName->setText(localized("SelectedFramesTitle").arg(count));
                m_designExpandedView->hide();
                m_designHidden = true;
            }
        }
        m_overlayView->hide();
        m_overlayView->drawPlaceholderText(QString());
        m_openPageImageView->hide();
        // The preview is emptied as well as hidden, so it does not hold on to the last item's
        // picture and rectangle.
        m_openPageImageView->setImage(QImage());
        m_openPageImageView->setMainImageDrawingRect(QRectF());
        m_imageParametersView->setZoomControlsHidden(true);
        m_imageParametersView->setRotateControlsHidden(true);
        // Replaces the setting from findRelatedTimelineElementWithUUID, which judged a single
        // element and not the list.
        checkSelectedTimelineElementsAndUpdateStrokeEnable();
        // A second pass is needed: controls and sections were switched after the first one, and
        // the heights worked out there may no longer fit.
        updateCropView();
        adjustViewComponents();
    }
    // A new selection starts at the top, wherever the last one had been scrolled to.
    m_contentScrollView->verticalScrollBar()->setValue(0);
}

// Finds the item behind a UUID and sets which controls can be used. Normal mode searches the
// album's timeline elements one by one and takes the first match. The controls are enabled when
// the element lies on a spread; designer frames count as placed without that test.
void PreviewSuperview::findRelatedTimelineElementWithUUID(const QString &uuid)
{
    bool placed = false;
    if (isDesignerMode()) {
        m_currentDesignerFrame = m_actions ? m_actions->designerFrameWithUUID(uuid) : DVFramePtr();
        placed = true;
    } else if (AlbumManager *albumManager = album()) {
        for (const TimelineElementPtr &element : albumManager->arrayTimelineElements()) {
            if (element && element->uuid() == uuid) {
                m_currentTimelineElement = element;
                break;
            }
        }
        placed = m_currentTimelineElement && m_currentTimelineElement->spreadIndex() != -1;
    }
    m_imageParametersView->setEnableZoomControls(placed);
    m_imageParametersView->setEnableRotateControls(placed);
    m_imageParametersView->setEnableOpacityControls(placed);
    m_imageParametersView->setEnableStrokeControls(placed);
    // Comes last because it copies the values of the item just found into the sliders.
    updateZoomAndScaleInUI();
}

// One placed element is enough to enable the stroke controls. If the selected elements have spread
// indexes -1 and 2, the second one enables them; if both have -1, they stay disabled.
void PreviewSuperview::checkSelectedTimelineElementsAndUpdateStrokeEnable()
{
    if (isDesignerMode()) {
        m_imageParametersView->setEnableStrokeControls(true);
        return;
    }
    bool enabled = false;
    AlbumManager *albumManager = album();
    if (albumManager && m_selection.selectedTimelineElements) {
        const QList<TimelineElementPtr> &elements = albumManager->arrayTimelineElements();
        for (const qint64 index : *m_selection.selectedTimelineElements) {
            // The indexes come from the sender's map and may not match the current album, so those
            // outside the list are skipped.
            if (index < 0 || index >= elements.size())
                continue;
            if (elements.at(index)->spreadIndex() != -1) {
                enabled = true;
                break;
            }
        }
    }
    m_imageParametersView->setEnableStrokeControls(enabled);
}

// Copies the current item's angle, zoom and opacity into the controls. Stored zoom is a fraction
// and the control shows percent, so 1.5 is shown as 150. It changes the controls alone;
// loadCropParameters does the same for the preview.
void PreviewSuperview::updateZoomAndScaleInUI()
{
    if (isDesignerMode()) {
        if (!m_currentDesignerFrame)
            return;
        // An empty designer frame has no angle or zoom to show, but its opacity belongs to the
        // frame and is set in any case.
        if (const DVImageFrame *image = m_currentDesignerFrame->imageFrame()) {
            m_imageParametersView->setRotateAngle(image->rotateAngle());
            m_imageParametersView->setZoomValue(image->zoomScale() * 100);
        }
        m_imageParametersView->setOpacityValue(m_currentDesignerFrame->opacity());
        return;
    }
    if (!m_currentTimelineElement)
        return;
    const QRectF original =
        m_selection.layoutFrameOriginal ? m_selection.layoutFrameOriginal->frame() : QRectF();
    const qint32 frameType = Utilities::layoutFrameTypeWithFrame(original);
    m_imageParametersView->setRotateAngle(m_currentTimelineElement->rotateAngle());
    const double zoom = m_currentTimelineElement->zoomScaleWithIndividualImagesForFrameType(frameType);
    // A zoom that cannot be worked out, such as the result of a division by zero, is shown as 100
    // percent instead of reaching the slider.
    m_imageParametersView->setZoomValue(std::isfinite(zoom) ? zoom * 100 : 100);
    m_imageParametersView->setOpacityValue(m_currentTimelineElement->opacity());
}

// Looks at the lists and not at selectionCount, so a list with one entry is treated as multiple.
// The designer list is considered in designer mode only.
bool PreviewSuperview::isMultipleSelection() const
{
    if (m_selection.selectedTimelineElements && !m_selection.selectedTimelineElements->isEmpty())
        return true;
    return isDesignerMode() && m_selection.selectedDesignerUUIDs
           && !m_selection.selectedDesignerUUIDs->isEmpty();
}

// Fills the stroke and opacity controls. Several items show a value when they agree on it and the
// album's default when they do not; a single item shows its own values. Without an album nothing
// is changed.
void PreviewSuperview::updateImageParametersView()
{
    AlbumManager *albumManager = album();
    if (!albumManager)
        return;
    ImageParametersView *parameters = m_imageParametersView;
    const qint32 mainUnit = Utilities::unitTypeFromUnitSymbol(albumManager->primaryUnit().toLower());
    // Set before the display unit, because items without a unit of their own fall back to
    // mainUnitType further down. An unknown unit symbol is negative and becomes inches.
    parameters->setMainUnitType(mainUnit < 0 ? Utilities::UnitTypeInch : mainUnit);
    parameters->setDpi(albumManager->hasOutputDpi() ? albumManager->outputDpi() : 300);
    parameters->setIsEnableBorderParameters(
        AlbumSpecification(albumManager->specificationsOptions()).allowBorderAdjustment());
    const bool designer = isDesignerMode();

    // Holds the compared values, so that designer frames and timeline elements can go through the
    // same comparison below.
    struct StrokeCandidate
    {
        double width = 0;
        QColor color;
        qint32 unit = -1;
        double opacity = 1;
    };
    QList<StrokeCandidate> items;
    if (isMultipleSelection()) {
        if (designer && m_selection.selectedDesignerUUIDs && m_actions) {
            for (const QString &uuid : *m_selection.selectedDesignerUUIDs) {
                if (const DVFramePtr frame = m_actions->designerFrameWithUUID(uuid))
                    items.append({frame->strokeWidth(), frame->strokeColor(),
                                  frame->strokeUnitType(), frame->opacity()});
            }
        } else if (m_selection.selectedTimelineElements) {
            const QList<TimelineElementPtr> &elements = albumManager->arrayTimelineElements();
            for (const qint64 index : *m_selection.selectedTimelineElements) {
                if (index < 0 || index >= elements.size())
                    continue;
                const TimelineElement &element = *elements.at(index);
                items.append({element.strokeWidth(), element.strokeColor(),
                              element.storedUnitType(), element.opacity()});
            }
        }
    }
    if (isMultipleSelection()) {
        bool widths = true;
        bool colors = true;
        bool units = true;
        bool opacities = true;
        // The last item is the reference for the comparison. Widths of 2, 2 and 3 differ from the
        // 3, so the album's default border is shown. Which item serves as reference does not
        // change whether they agree, apart from differences near the tolerance.
        const StrokeCandidate reference = items.isEmpty() ? StrokeCandidate{} : items.last();
        for (const StrokeCandidate &item : items) {
            // Widths are stored as floating-point numbers, so a difference under 0.001 counts as
            // equal: 0.5 and 0.5004 agree.
            widths = widths && std::fabs(item.width - reference.width) < 0.001;
            colors = colors && Utilities::isColor(item.color, reference.color);
            units = units && item.unit == reference.unit;
            opacities = opacities && std::fabs(item.opacity - reference.opacity) < 0.001;
        }
        // With no items the loop never runs and the flags would stay true, which would show the
        // blank reference as a common value.
        if (items.isEmpty())
            widths = colors = units = opacities = false;
        // The common unit is used only if the widths agree as well, since the default border shown
        // otherwise does not come from these items. A stored unit of -1 also leads to points here.
        parameters->setDisplayUnitType(widths && units && reference.unit >= 0 ? reference.unit
                                                                              : Utilities::UnitTypePoint);
        parameters->setStrokeWidth(widths ? reference.width : albumManager->defaultFrameBorderValue());
        parameters->setStrokeColor(colors ? reference.color : albumManager->defaultFrameBorderColor());
        parameters->setOpacityValue(opacities ? reference.opacity : albumManager->defaultOpacity());
        return;
    }
    if (designer) {
        if (!m_currentDesignerFrame)
            return;
        const qint32 unit = m_currentDesignerFrame->strokeUnitType();
        // A unit of -1 means that the item has none of its own, so the album's main unit set above
        // is used. The timeline element below is treated alike.
        parameters->setDisplayUnitType(unit == -1 ? parameters->mainUnitType() : unit);
        parameters->setStrokeWidth(m_currentDesignerFrame->strokeWidth());
        parameters->setStrokeColor(m_currentDesignerFrame->strokeColor());
        parameters->setOpacityValue(m_currentDesignerFrame->opacity());
        return;
    }
    if (!m_currentTimelineElement)
        return;
    const qint32 unit = m_currentTimelineElement->storedUnitType();
    parameters->setDisplayUnitType(unit == -1 ? parameters->mainUnitType() : unit);
    parameters->setStrokeWidth(m_currentTimelineElement->strokeWidth());
    parameters->setStrokeColor(m_currentTimelineElement->strokeColor());
    parameters->setOpacityValue(m_currentTimelineElement->opacity());
}

// Info strip and metadata

void PreviewSuperview::updateImageInfoView()
{
    if (!m_currentImageResource)
        return;
    // Counts how many timeline elements use this image, on a spread or not. The comparison is by
    // the image's UUID, not the element's own.
    qint64 timesUsed = 0;
    if (AlbumManager *albumManager = album()) {
        for (const TimelineElementPtr &element : albumManager->arrayTimelineElements())
            timesUsed += element && element->imageUUID() == m_currentImageResource->uuid() ? 1 : 0;
    }
    const qint64 label = m_currentImageResource->labelColorType();
    m_imageInfoView->updateInfoWithRating(
        m_currentImageResource->rating(),
        label == 0 ? QColor(Qt::white) : ImageLabel::colorForStandardType(label), timesUsed);
    // An image known only by its path (an older project) is titled by its file name, never by
    // the image shown before.
    QString name = m_currentImageResource->name();
    if (name.isEmpty())
        name = QFileInfo(m_currentImageResource->pathToOriginalFile()).completeBaseName();
    if (!name.isEmpty()) {
        m_imageName->setText(name);
        const QString extension = m_currentImageResource->originalExtension();
        // The title leaves the extension out and the tooltip adds it: name "a" with extension
        // "jpg" reads "a.jpg".
        m_imageName->setToolTip(extension.isEmpty() ? name : name + QLatin1Char('.') + extension);
    }
}

// Rebuilds the whole table. For a placed item or in the designer three rows come first: frame
// size, effective PPI and a blank separator. updateEffectivePPI replaces row 1 by position, so the
// PPI row must stay second.
void PreviewSuperview::updateExifDataTableView()
{
    m_shouldHideExifData = true;
    if (!m_currentImageResource) {
        m_exifModel->setRows({});
        return;
    }
    QList<ImageMetadataModel::Row> rows;
    const bool placed = m_currentTimelineElement && m_currentTimelineElement->spreadIndex() >= 0;
    if ((placed || isDesignerMode()) && !m_selection.selectedInImageBrowser) {
        // An unknown size keeps its row with empty text, so the rows after it do not move up.
        QString size;
        if (const std::optional<QSizeF> inches = currentLayoutSizeInInch()) {
            AlbumManager *albumManager = album();
            size = ImageInspectorGeometry::frameSizeText(
                *inches, albumManager ? albumManager->primaryUnit() : QString(),
                albumManager && albumManager->hasOutputDpi() ? double(albumManager->outputDpi()) : 0);
        }
        rows.append({localized("FrameWxH"), size});
        const std::optional<double> ppi = currentLayoutEffectivePPI();
        rows.append({localized("EffectivePPI"),
                     ppi ? QString::asprintf("%0.0f", *ppi) : QString()});
        rows.append({QString(), QString()});
    }
    bool anyChecked = false;
    const std::optional<QVariantMap> exif = m_currentImageResource->dictEXIF();
    rows += ImageMetadataModel::exifRows(DefaultsCenter::sharedInstance().imageInspectorEXIFFields(),
                                         exif.value_or(QVariantMap()), &anyChecked);
    // layoutInfoSection reads this flag: when no field was checked, the table shrinks to one pixel
    // even if the rows above were added.
    m_shouldHideExifData = !anyChecked;
    m_exifModel->setRows(rows);
    m_tableEXIFData->clearSelection();
}

// Refreshes one row during crop edits without rebuilding the table. The checks leave out browser
// images and unplaced elements, which have no PPI row in normal mode; there row 1 would be a
// metadata row.
void PreviewSuperview::updateEffectivePPI()
{
    if (m_selection.selectedInImageBrowser)
        return;
    if (m_currentTimelineElement && m_currentTimelineElement->spreadIndex() < 0)
        return;
    // Row 1 must exist before it can be replaced, and a cleared table has no rows.
    if (m_exifModel->rows().size() <= 1)
        return;
    const std::optional<double> ppi = currentLayoutEffectivePPI();
    m_exifModel->replaceRow(1, {localized("EffectivePPI"),
                                ppi ? QString::asprintf("%0.0f", *ppi) : QString()});
}

// Combines the album's output DPI with the item's scale factor. Without an output DPI there is
// nothing to relate the factor to, so no value is returned and the table shows an empty cell.
std::optional<double> PreviewSuperview::currentLayoutEffectivePPI() const
{
    AlbumManager *albumManager = album();
    if (!albumManager || !albumManager->hasOutputDpi())
        return std::nullopt;
    const double dpi = double(albumManager->outputDpi());
    if (isDesignerMode()) {
        if (!m_currentDesignerFrame || !m_actions)
            return std::nullopt;
        // A designer frame's factor is asked of the window by UUID and may be unavailable, which
        // again gives no value.
        const std::optional<double> factor =
            m_actions->designerFrameOutputScaleFactor(m_currentDesignerFrame->uuid());
        return factor ? ImageInspectorGeometry::effectivePPI(dpi, *factor) : std::nullopt;
    }
    if (!m_currentTimelineElement)
        return std::nullopt;
    return ImageInspectorGeometry::effectivePPI(dpi, m_currentTimelineElement->outputImageScaleFactor());
}

// Gathers the album measures that the geometry helpers need for lines, insets and sizes. Without
// an output DPI the default values are returned, so callers get a usable object and need no check
// of their own.
ImageInspectorGeometry::AlbumPixels PreviewSuperview::albumPixels() const
{
    ImageInspectorGeometry::AlbumPixels pixels;
    AlbumManager *albumManager = album();
    if (!albumManager || !albumManager->hasOutputDpi())
        return pixels;
    pixels.outputSize = albumManager->outputSizeInInches(false);
    pixels.bleed = albumManager->bleedSizeInInches(false);
    pixels.safeZone = albumManager->safeZoneInInches(false);
    pixels.safeZoneGutter = albumManager->safeZoneGutterInInches(false);
    pixels.innerBleed = getInnerBleedWidthForRelatedSpreadElement();
    // The individual bleed and trim are read from the x part alone and stand for all sides, in
    // line with the four equal insets in updateCropView.
    pixels.individualBleed = albumManager->individualImagesBleedInInches(false).x();
    pixels.individualTrim = albumManager->individualImagesTrimInInches(false).x();
    pixels.dpi = double(albumManager->outputDpi());
    return pixels;
}

std::optional<QSizeF> PreviewSuperview::currentLayoutSizeInInch() const
{
    // The size is taken from the frame with bleed, so a selection without one shows no size.
    if (!m_selection.layoutFrameBleed)
        return std::nullopt;
    return ImageInspectorGeometry::frameSizeInInches(*m_selection.layoutFrameBleed, albumPixels());
}

// The inner bleed depends on whether the element's spread covers one page or both. It is 0 in
// designer mode, without an element, or when no spread carries the element's index.
double PreviewSuperview::getInnerBleedWidthForRelatedSpreadElement() const
{
    AlbumManager *albumManager = album();
    if (!albumManager || isDesignerMode() || !m_currentTimelineElement)
        return 0;
    SpreadElementPtr spread;
    for (const SpreadElementPtr &candidate : albumManager->spreadsForCurrentPublishingDestination()) {
        // The loop has no break, so if several spreads shared an index the last one would count.
        if (candidate && candidate->index() == m_currentTimelineElement->spreadIndex())
            spread = candidate;
    }
    if (!spread)
        return 0;
    return spread->pageSide() != PageSide::Both
               ? albumManager->singlePageInsideBleedWidthInInches(false)
               : albumManager->doublePageInsideBleedWidthInInches(false);
}

// Refreshes the panel asks for

void PreviewSuperview::updateProjectInfoContextView()
{
    // The summary describes the album project, so it is left as it is while the designer is open.
    if (!isDesignerMode() && m_summary)
        m_summary->updateWithProject(m_document);
}

void PreviewSuperview::updateFrames()
{
    if (!isDesignerMode() && m_summary)
        m_summary->updateFrames();
}

// A page is only stored here and handed to the section later by updateProofingView. Null is passed
// on at once, so the section does not keep a page that is being taken away.
void PreviewSuperview::setClientProofingWebView(ClientProofingWebViewInterface *webView)
{
    m_webView = webView;
    if (!webView)
        m_proofingView->setClientProofingWebView(nullptr);
}

void PreviewSuperview::updateProofingView()
{
    if (!m_currentTimelineElement && !isDesignerMode())
        return;
    // A hidden section never takes the one page from the other inspector's shown section.
    if (m_proofingView->isHidden())
        return;
    // The section may have lost the page to the other inspector, so it is handed over again on
    // each refresh, and a null page is passed on as well.
    m_proofingView->setClientProofingWebView(m_webView);
    if (!m_webView)
        return;
    // A timeline element names its spread by index; the designer names it by UUID.
    if (m_currentTimelineElement)
        m_webView->selectedSpreadAtIndex(m_currentTimelineElement->spreadIndex());
    else if (m_actions)
        m_webView->selectedSpreadWithUUID(m_actions->designerSpreadUUID());
}

// Refreshes the panel for the same selection after its content has changed. updateBleedLines must
// come first, since it replaces the frames from which the zoom values and the crop view are worked
// out. The layout follows once the metadata rows are known.
void PreviewSuperview::updateSubviews()
{
    updateBleedLines();
    updateZoomAndScaleInUI();
    updateOverlayView();
    updateCropView();
    updateImageParametersView();
    updateImageInfoView();
    updateExifDataTableView();
    adjustViewComponents();
    updateRuleOfThirdsGridVisibility();
}

bool PreviewSuperview::isProofingViewEnable()
{
    return m_document && m_document->shouldShowProofingView();
}

bool PreviewSuperview::isValidUserToken()
{
    return m_document && m_document->isValidUserToken();
}

void PreviewSuperview::forceShowProofingLoginWindow()
{
    if (m_document)
        m_document->updateProofingStatusAndShowLoginWindow(true, true);
}

void PreviewSuperview::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // Only the exposed area is painted, and the child widgets draw themselves over it afterwards.
    painter.fillRect(event->rect(), Qt::white);
}
