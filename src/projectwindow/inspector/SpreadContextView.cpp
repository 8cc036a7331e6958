/*
 * Shows the number, page colours, template gap, image counts and proofing section of the selected
 * spreads, and sends edits back to the album. A selection arrives in updateContentWithInfoObject,
 * is stored as sorted, unique indexes in m_selection, and the update methods then read it together
 * with the album's current spreads. Controls report edits through delegate callbacks, which go to
 * the window actions in designer mode and to the album manager otherwise. Heights measured by
 * updateImagesInfo and updateColorAssignerSize are kept in the widgets and in
 * m_colorAssignerHeight, so adjustViewComponents has to run after them to place everything.
 * customInit comes once before use, since it installs the delegates and section headers.
 */
#include "SpreadContextView.h"

#include "ClientProofingWebViewInterface.h"
#include "InspectorSectionHeader.h"
#include "InspectorWindowActions.h"

#include <album/AlbumManager.h>
#include <album/AlbumProductDefinition.h>
#include <album/SpreadElement.h>
#include <album/TimelineElement.h>
#include <document/FVProjectDocument.h>
#include <foundation/AlbumComponentsValidator.h>
#include <foundation/LocalizedStrings.h>
#include <foundation/Utilities.h>
#include <images/ImageLabel.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <platform/IndexSet.h>
#include <platform/Log.h>
#include <templates/LayoutFrame.h>
#include <templates/TemplateLayout.h>
#include <ui/controls/CustomExpandedView.h>
#include <ui/controls/SkinImages.h>

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollArea>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// Top and height of the title row. adjustViewComponents uses both for the total height and for the
// top of the first section, so the row and the sections move together.
constexpr int kSpreadNumberY = 20;
constexpr int kSpreadNumberHeight = 22;
constexpr int kUsageSectionHeight = 70;

enum class SpreadFrameShape { Horizontal, Vertical, Square };

// Compares the sides exactly, without tolerance: 30 x 20 is horizontal, 20 x 30 vertical. Equal
// sides give a square, and so does a default QSizeF, whose sides are both -1.
SpreadFrameShape spreadShapeOfSize(double width, double height)
{
    if (width == height)
        return SpreadFrameShape::Square;
    return height < width ? SpreadFrameShape::Horizontal : SpreadFrameShape::Vertical;
}

// One pass only halves a run of spaces, so it repeats until no pair is left: four spaces become
// two, then one.
QString collapseDoubleSpaces(QString text)
{
    while (text.contains(QLatin1String("  ")))
        text.replace(QLatin1String("  "), QLatin1String(" "));
    return text;
}

// The selection as posters send it: an index set, a list of integers or a variant list.
std::optional<QList<qint64>> spreadSelectionIndexes(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<IndexSet>())
        return value.value<IndexSet>().toList();
    if (value.metaType() == QMetaType::fromType<QList<qint64>>())
        return value.value<QList<qint64>>();
    // Entries that are not numbers, or are negative, are dropped here. The two typed forms above
    // pass through unfiltered, which is why users of the selection still check each index.
    if (value.typeId() == QMetaType::QVariantList) {
        QList<qint64> indexes;
        for (const QVariant &entry : value.toList()) {
            bool ok = false;
            const qint64 index = entry.toLongLong(&ok);
            if (ok && index >= 0)
                indexes.append(index);
        }
        return indexes;
    }
    // No value means "nothing selected", which callers treat differently from an empty list.
    return std::nullopt;
}

// Grey from a 0-255 level, fully opaque: 236 gives 236 / 255, about 0.925, in each channel.
QColor spreadGrey(int value)
{
    return QColor::fromRgbF(float(value) / 255.0f, float(value) / 255.0f, float(value) / 255.0f, 1);
}

} // namespace

// Builds only the widget tree. Texts, delegates, section headers and the first layout come in
// customInit.
SpreadContextView::SpreadContextView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("spreadContextView"));
    m_scrollView = new QScrollArea(this);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_content = InspectorSectionHeader::makeWhiteScrollColumn(m_scrollView);

    const InspectorSectionHeader::TitleRow titleRow = InspectorSectionHeader::makeTitleRow(
        m_content, QStringLiteral("spreadNumberTextField"), QStringLiteral("warningSpreadIcon"));
    m_spreadNumber = titleRow.title;
    m_warningIcon = titleRow.warningIcon;
    m_mattedMark = titleRow.mattedMark;

    m_designSection = new CustomExpandedView(m_content);
    m_designSection->setObjectName(QStringLiteral("designExpandedView"));
    m_colorCaption = new QLabel(m_designSection);
    m_colorCaption->setObjectName(QStringLiteral("backgroundColorTextField"));
    m_colorCaption->setStyleSheet(QStringLiteral("color: #505050;"));
    m_colorAssigner = new BackgroundColorAssigner(m_designSection);
    m_colorAssigner->setObjectName(QStringLiteral("backgroundColorAssigner"));
    m_gapView = new SpreadParametresView(m_designSection);

    m_usageSection = new CustomExpandedView(m_content);
    m_usageSection->setObjectName(QStringLiteral("usageExpandedView"));
    m_usageSection->resize(kContentWidth, kUsageSectionHeight);
    m_imagesInfo = new QLabel(m_usageSection);
    m_imagesInfo->setObjectName(QStringLiteral("imagesInfoTextField"));
    m_imagesInfo->setWordWrap(true);
    m_imagesInfo->setTextFormat(Qt::PlainText);
    m_templateUsed = new QLabel(m_usageSection);
    m_templateUsed->setObjectName(QStringLiteral("templateUsedInfoTextField"));
    m_templateUsed->setTextFormat(Qt::PlainText);

    m_proofingView = new ClientProofingView(m_content);
}

SpreadContextView::~SpreadContextView()
{
    // The proofing view is a child widget, so it is destroyed by the QWidget destructor, after
    // this class's own part is gone. Cutting both links here keeps it from calling a delegate that
    // no longer exists.
    if (m_proofingView) {
        m_proofingView->setClientProofingWebView(nullptr);
        m_proofingView->setProofingDelegate(nullptr);
    }
}

SpreadContextViewInterface *SpreadContextView::make(QWidget *parent)
{
    return new SpreadContextView(parent);
}

AlbumManager *SpreadContextView::album() const
{
    return m_document ? m_document->albumManager() : nullptr;
}

// Without a document or album this is a default-built specification, so callers need no null check
// of their own.
AlbumSpecification SpreadContextView::specification() const
{
    AlbumManager *manager = album();
    return manager ? AlbumSpecification(manager->specificationsOptions()) : AlbumSpecification();
}

bool SpreadContextView::isDesignerMode() const
{
    return m_actions && m_actions->isDesignerViewMode();
}

// The stroke and separator colours are chosen here and not again in later updates, so the document
// has to be set before this call for its specification to count.
void SpreadContextView::customInit()
{
    m_colorAssigner->customInit();
    m_colorAssigner->setDelegate(this);
    if (specification().allowBackgroundColorAdjustment()) {
        m_colorAssigner->setStrokeColor(ImageLabel::colorForStandardType(3));
        m_colorAssigner->setSeparatorLineColor(spreadGrey(236));
    } else {
        m_colorAssigner->setStrokeColor(spreadGrey(240));
        m_colorAssigner->setSeparatorLineColor(spreadGrey(218));
    }
    // Same formula as the maximum height in updateColorAssignerSize; change the two together.
    m_designSection->resize(kContentWidth, m_colorAssignerHeight + 137);
    InspectorSectionHeader::makeSectionHeader(m_designSection, "SpreadDesign", this, kContentWidth);
    // The header's height is the collapsed height. adjustViewComponents compares against it to
    // tell whether the section is open.
    m_designSection->setMinViewHeigh(InspectorSectionHeader::kHeaderHeight);
    InspectorSectionHeader::makeSectionHeader(m_usageSection, "SpreadUsage", this, kContentWidth);
    m_usageSection->setMinViewHeigh(InspectorSectionHeader::kHeaderHeight);
    m_gapView->customInit();
    m_gapView->setDelegate(this);
    m_colorCaption->setText(localized("BackgroundColorTextField"));

    m_proofingView->customInit();
    m_proofingView->setProofingDelegate(this);
    m_proofingView->hide();
    m_content->resize(kContentWidth, height());
    m_warningIcon->setToolTip(localized("SpreadFrameWithUpscaledImages"));
    m_warningIcon->setIcon(QIcon(SkinImages::imageNamed(QStringLiteral("warning-icon"), 2.0)));
    m_warningIcon->setIconSize(QSize(20, 20));
    // Nothing is selected yet, so the parts that describe a selection stay hidden until
    // updateContentWithInfoObject shows them.
    m_spreadNumber->hide();
    m_imagesInfo->hide();
    m_templateUsed->hide();
    m_colorAssigner->hide();
    adjustViewComponents();
}

// Removing the page takes effect at once, so the proofing view does not keep a page that is going
// away. A new page is only remembered here and handed on by updateProofingView once a spread is
// selected.
void SpreadContextView::setClientProofingWebView(ClientProofingWebViewInterface *webView)
{
    m_webView = webView;
    if (!webView)
        m_proofingView->setClientProofingWebView(nullptr);
}

// Only the proofing bit follows a real section; the other reported bits are constant. The setter
// likewise reads only the proofing bit, so saving and restoring a state keeps that section as it
// was.
quint64 SpreadContextView::collapsibleViewsState() const
{
    return kAlwaysReportedBits | (m_proofingView->isViewExpanded() ? kProofingBit : 0);
}

void SpreadContextView::setCollapsibleViewsState(quint64 state)
{
    m_proofingView->setViewExpanded((state & kProofingBit) != 0);
    updateColorAssignerSize();
    adjustViewComponents();
}

bool SpreadContextView::proofingShown() const
{
    // Asks for visibility relative to the column, not the screen. The layout therefore still
    // reserves room for the section while the whole inspector is hidden, for example behind
    // another page.
    return !m_proofingHidden && m_proofingView->isVisibleTo(m_content);
}

// Selection

void SpreadContextView::updateContentWithInfoObject(const std::optional<QVariantMap> &info)
{
    // Colour edits go to whatever m_selection holds at that moment. A picker left open across the
    // change would recolour the newly selected spreads.
    if (m_selection)
        m_colorAssigner->closeColorPicker();
    m_selection.reset();
    if (info) {
        if (std::optional<QList<qint64>> indexes =
                spreadSelectionIndexes(info->value(QLatin1String(kSelectedSpreadElementKey)))) {
            // The rest of the class relies on this order: last() is the highest index, which
            // serves as the bounds check in updateSpreadParameters, and size() is the number of
            // different spreads. For example 4, 1, 4 becomes 1, 4, with size 2 and last 4.
            std::sort(indexes->begin(), indexes->end());
            indexes->erase(std::unique(indexes->begin(), indexes->end()), indexes->end());
            m_selection = *indexes;
        }
    }
    // True for an empty list as well; the title then reports a count of 0 instead of being hidden.
    const bool selected = m_selection.has_value();
    m_colorAssigner->setVisible(selected);
    m_imagesInfo->setVisible(selected);
    m_templateUsed->setVisible(selected);
    m_spreadNumber->setVisible(selected);
    m_mattedMark->setVisible(specification().isMattedAlbum());
    // Proofing works on one spread at a time, so a multiple selection hides it, as does a missing
    // document or one that does not offer proofing.
    m_proofingHidden = !selected || m_selection->size() > 1
                       || !(m_document && m_document->shouldShowProofingView());
    m_proofingView->setVisible(!m_proofingHidden);

    // The layout comes last because it needs the results of the other steps: which sections are
    // visible, the colour area's height and the measured height of the image text.
    updateSectionsAppearence();
    updateProofingView();
    updateColorAssignerSize();
    updateSpreadInfo();
    updateSpreadParameters();
    adjustViewComponents();
    if (selected && m_actions)
        m_actions->logSelectingSpreadsAndShowHintRelativeToView(m_colorAssigner);
}

// While designing, the usage section is hidden and adjustViewComponents counts its height as 0.
void SpreadContextView::updateSectionsAppearence()
{
    m_usageSection->setVisible(!isDesignerMode());
}

void SpreadContextView::hideCloudProofingWebView()
{
    // Has to be set before updateProofingView is called below. That method calls back here while
    // the flag is clear and the document offers no proofing, so the two would otherwise call each
    // other without end.
    m_proofingHidden = true;
    m_proofingView->hide();
    updateSectionsAppearence();
    updateProofingView();
    updateColorAssignerSize();
    updateSpreadInfo();
    updateSpreadParameters();
    adjustViewComponents();
}

void SpreadContextView::updateProofingView()
{
    // With no selection or an empty one the proofing view keeps the page it has, and last() is not
    // called on an empty list.
    if (m_selection && !m_selection->isEmpty()) {
        m_proofingView->setClientProofingWebView(m_webView);
        if (!m_proofingHidden && m_webView)
            m_webView->selectedSpreadAtIndex(m_selection->last());
    }
    // Catches a document that stopped offering proofing since the selection was made; hiding also
    // refreshes the other sections.
    if (!m_proofingHidden && !(m_document && m_document->shouldShowProofingView()))
        hideCloudProofingWebView();
}

// Spread information

void SpreadContextView::updateSpreadInfo()
{
    if (!m_selection)
        return;
    updateImagesInfo();
    AlbumManager *manager = album();
    const QList<SpreadElementPtr> spreads =
        manager ? manager->spreadsForCurrentPublishingDestination() : QList<SpreadElementPtr>();
    const QList<qint64> selection = *m_selection;
    const qint64 count = selection.size();
    // An index beyond the current spreads, or a null spread, falls to the branch below, which
    // shows only a count and the album's default colours. This can happen when the album changed
    // after the selection was made.
    if (count == 1 && selection.first() >= 0 && selection.first() < spreads.size()
        && spreads.at(selection.first())) {
        const SpreadElement &spread = *spreads.at(selection.first());
        m_spreadNumber->setText(localized("SpreadNumber").arg(spread.index() + 1));
        // Counts the spreads whose layout has the same key, this one included. A template used on
        // this spread and two others gives 3; a spread without a layout gives 0 and takes the
        // plural text.
        qint64 used = 0;
        if (const TemplateLayoutPtr layout = spread.layout()) {
            for (const SpreadElementPtr &other : spreads) {
                if (other && other->layout() && other->layout()->uniqueKey() == layout->uniqueKey())
                    ++used;
            }
        }
        m_templateUsed->setText(localized(used == 1 ? "TemplateUsedTime" : "TemplateUsedTimes").arg(used));
        m_templateUsed->show();
        // The designer's own page colours are shown, because in this mode colour edits go to the
        // window actions and not to the stored spread.
        if (isDesignerMode() && m_actions) {
            m_colorAssigner->setLeftAreaColor(m_actions->dvContextViewLeftPageColor());
            m_colorAssigner->setRightAreaColor(m_actions->dvContextViewRightPageColor());
        } else {
            m_colorAssigner->setLeftAreaColor(spread.leftPageColor());
            m_colorAssigner->setRightAreaColor(spread.rightPageColor());
        }
        updateWarningIconForSpread(spread);
    } else {
        // The count can still be 1 here, when the single index did not lead to a spread.
        m_spreadNumber->setText(localized(count == 1 ? "SpreadSelected" : "SpreadsSelected").arg(count));
        m_templateUsed->hide();
        const QColor standard = manager ? manager->defaultSpreadBackgourndColor() : QColor(Qt::white);
        m_colorAssigner->setLeftAreaColor(standard);
        m_colorAssigner->setRightAreaColor(standard);
        // One mark for all selected spreads: shown when any of them holds an upscaled image.
        bool upscaled = false;
        for (qint64 index : selection) {
            if (index < 0 || index >= spreads.size() || !spreads.at(index))
                continue;
            for (const TimelineElementPtr &element : spreads.at(index)->timelineElements()) {
                if (element && !AlbumComponentsValidator::isOutputImageQualityNormal(
                                   element->outputImageScaleFactor())) {
                    upscaled = true;
                    break;
                }
            }
            if (upscaled)
                break;
        }
        m_warningIcon->setVisible(upscaled);
    }
    m_colorAssigner->update();
    const bool colours = specification().allowBackgroundColorAdjustment();
    m_colorAssigner->setEnable(colours);
}

// Totals come from the layouts where there are any, and from the images' own sizes otherwise. The
// label is also resized to its wrapped height, which adjustViewComponents needs to place the
// template line beneath it.
void SpreadContextView::updateImagesInfo()
{
    if (!m_selection)
        return;
    AlbumManager *manager = album();
    const QList<SpreadElementPtr> spreads =
        manager ? manager->spreadsForCurrentPublishingDestination() : QList<SpreadElementPtr>();
    ImagesManager *images = m_document ? m_document->imagesManager() : nullptr;
    qint64 horizontal = 0;
    qint64 vertical = 0;
    qint64 square = 0;
    const auto countShape = [&](SpreadFrameShape shape) {
        switch (shape) {
        case SpreadFrameShape::Horizontal: ++horizontal; break;
        case SpreadFrameShape::Vertical: ++vertical; break;
        case SpreadFrameShape::Square: ++square; break;
        }
    };
    for (qint64 index : *m_selection) {
        if (index < 0 || index >= spreads.size() || !spreads.at(index))
            continue;
        const SpreadElement &spread = *spreads.at(index);
        const TemplateLayoutPtr layout = spread.layout();
        // A background frame is counted by its own shape, in addition to the layout's totals added
        // further down. A layout with 2 horizontals and a wide background frame gives 3
        // horizontals.
        if (layout && layout->backgroundFrameAlignment() != 0 && !layout->arrayFrames().isEmpty()) {
            if (const LayoutFramePtr &frame = layout->arrayFrames().first())
                countShape(spreadShapeOfSize(frame->frame().width(), frame->frame().height()));
        } else if (!layout) {
            for (const TimelineElementPtr &element : spread.timelineElements()) {
                // An image that cannot be found keeps the default size and is counted as a square,
                // so the total still matches the number of elements on the spread.
                const ImageResource *image =
                    (element && images) ? images->imageResourceWithUUID(element->imageUUID()) : nullptr;
                const QSizeF size = image ? image->originalImageSize() : QSizeF();
                countShape(spreadShapeOfSize(size.width(), size.height()));
            }
        }
        if (layout) {
            horizontal += qint64(layout->numHorizontals());
            vertical += qint64(layout->numVerticals());
            square += qint64(layout->numSquares());
        }
    }
    const qint64 total = horizontal + vertical + square;
    QString first = localized(total == 1 ? "CountImage" : "CountImages").arg(total);
    QString detail;
    if (horizontal > 0)
        detail += localized("HorizontalCount").arg(horizontal) + QLatin1Char(' ');
    if (vertical > 0)
        detail += localized("VerticalCount").arg(vertical) + QLatin1String(", ");
    if (square > 0)
        detail += localized("SquareCount").arg(square) + QLatin1Char(' ');
    // Two horizontals and one vertical leave a detail ending in a comma and a space. Trimming
    // removes the space, the comma is cut and a full stop added.
    if (!detail.isEmpty()) {
        // The parts end in " " or ", ": the last separator goes, whichever it is, so that
        // cutting it never eats a letter of the last count.
        detail = collapseDoubleSpaces(detail).trimmed();
        if (detail.endsWith(QLatin1Char(',')))
            detail.chop(1);
        detail += QLatin1Char('.');
    } else {
        // With no counts to follow, a colon in the first part would lead nowhere, so it becomes a
        // full stop.
        first.replace(QLatin1Char(':'), QLatin1Char('.'));
    }
    const QString line = collapseDoubleSpaces(first + QLatin1Char(' ') + detail).trimmed();
    m_imagesInfo->setText(line);
    m_imagesInfo->setToolTip(line);
    // Before the first layout the label may have no width, so the design width less margins stands
    // in. The 1000 only leaves room for wrapping; the measured height is what is used.
    const int width = m_imagesInfo->width() > 0 ? m_imagesInfo->width() : kContentWidth - 40;
    const QRect measured = QFontMetrics(m_imagesInfo->font())
                               .boundingRect(QRect(0, 0, width, 1000), Qt::TextWordWrap, line);
    m_imagesInfo->resize(width, measured.height());
}

// In designer mode the scale factors come from the frames being designed, otherwise from the
// elements on the stored spread. One factor outside normal output quality is enough to show the
// icon.
void SpreadContextView::updateWarningIconForSpread(const SpreadElement &spread)
{
    bool upscaled = false;
    if (isDesignerMode() && m_actions) {
        for (double factor : m_actions->designerFrameOutputScaleFactors()) {
            if (!AlbumComponentsValidator::isOutputImageQualityNormal(factor)) {
                upscaled = true;
                break;
            }
        }
    } else {
        for (const TimelineElementPtr &element : spread.timelineElements()) {
            if (element && !AlbumComponentsValidator::isOutputImageQualityNormal(
                               element->outputImageScaleFactor())) {
                upscaled = true;
                break;
            }
        }
    }
    m_warningIcon->setVisible(upscaled);
}

// Feeds the gap control with limits, defaults and one value to show for the whole selection.
// Stored gaps are multiplied by the album's rescale factor for display, and the edit callbacks
// divide by it again: with a factor of 2, a stored 3 shows as 6 and an entered 6 is stored as 3.
void SpreadContextView::updateSpreadParameters()
{
    if (!m_selection || m_selection->isEmpty())
        return;
    AlbumManager *manager = album();
    if (!manager)
        return;
    const qint32 mainUnit = Utilities::unitTypeFromUnitSymbol(manager->primaryUnit().toLower());
    m_gapView->setMainUnitType(mainUnit);
    m_gapView->setAlbumDPI(manager->outputDpi());
    const bool several = m_selection->size() > 1;
    bool sameGap = several;
    bool sameUnit = several;
    double gap = 0;
    qint32 unit = mainUnit;
    const QList<SpreadElementPtr> &spreads = manager->spreadsForCurrentPublishingDestination();
    // The selection is sorted, so checking its last index covers the upper bound of all the
    // others; the loop below then needs to test only for negative indexes and null spreads.
    if (m_selection->last() >= spreads.size()) {
        FV_LOG(QStringLiteral("%1 [Line %2] selected spread indexes is out of bounds of original indexes")
                   .arg(QLatin1String(Q_FUNC_INFO))
                   .arg(__LINE__));
        return;
    }
    QList<SpreadElementPtr> selected;
    for (qint64 index : *m_selection) {
        if (index >= 0 && spreads.at(index))
            selected.append(spreads.at(index));
    }
    if (selected.isEmpty())
        return;
    // The last spread that exists is the reference for the others, and need not be the last
    // selected index if that one is null.
    const SpreadElementPtr &last = selected.last();
    if (several) {
        gap = last->templateLayoutGapDistance();
        unit = last->templateLayoutGapUnitType();
        for (const SpreadElementPtr &spread : selected) {
            if (spread == last)
                continue;
            // Gaps closer than 0.001 count as equal, so rounding noise does not make a selection
            // look mixed: 2.0 and 2.0005 match, 2.0 and 2.01 do not.
            if (std::abs(spread->templateLayoutGapDistance() - gap) >= 0.001)
                sameGap = false;
            if (spread->templateLayoutGapUnitType() != unit)
                sameUnit = false;
        }
    }
    const double maxGap = manager->maxGapDistanceForCurrentAlbum();
    const double k = manager->gapDistanceRescaleCoeficientForCurrentAlbum();
    m_gapView->setMinGapDistance(0);
    m_gapView->setMaxGapDistance(maxGap);
    m_gapView->setAlbumDPI(manager->outputDpi());
    m_gapView->setDefaultGapDistance(k * manager->defaultTemplateLayoutGapDistance());
    m_gapView->setDefaultGapUnitType(manager->defaultTemplateLayoutGapDistanceUnitType());
    double shownGap = 0;
    qint32 shownUnit = mainUnit;
    // A single spread shows its own gap, and a unit of -1 stands for the album's main unit. Mixed
    // selections fall back step by step: a shared gap is kept, but differing gaps show the album's
    // default.
    if (!several) {
        shownGap = k * last->templateLayoutGapDistance();
        shownUnit = last->templateLayoutGapUnitType() == -1 ? mainUnit : last->templateLayoutGapUnitType();
    } else if (sameGap && sameUnit) {
        shownGap = k * gap;
        shownUnit = unit;
    } else if (sameGap) {
        shownGap = k * gap;
        shownUnit = manager->defaultTemplateLayoutGapDistanceUnitType();
    } else if (sameUnit) {
        shownGap = k * manager->defaultTemplateLayoutGapDistance();
        shownUnit = manager->defaultTemplateLayoutGapDistanceUnitType();
    } else {
        shownGap = k * manager->defaultTemplateLayoutGapDistance();
        shownUnit = Utilities::UnitTypePoint;
    }
    m_gapView->setDisplayUnitType(shownUnit);
    // The limit applies to the rescaled value: a stored 6 with a factor of 2 and a limit of 10
    // shows 10, not 12. The stored gap is not changed by this.
    m_gapView->setGapDistance(std::min(shownGap, maxGap));
    m_gapView->setEnableGapComponents(specification().allowGapAdjustment());
}

// Edits

void SpreadContextView::spreadParametersViewDidUpdateGapDistance(SpreadParametresView *view, double gap)
{
    AlbumManager *manager = album();
    // A missing album gives 0, so the one test below stops both a missing album and a factor that
    // cannot be divided by.
    const double k = manager ? manager->gapDistanceRescaleCoeficientForCurrentAlbum() : 0;
    if (!m_selection || !manager || k <= 0)
        return;
    // Only this callback moves the focus to the spreads view; the one below leaves it where it is.
    if (m_actions)
        m_actions->makeSpreadsViewFirstResponderer();
    // The designer's template is edited through the window actions and the album is left alone.
    // The final false, here and in the album call, is the only difference in arguments from the
    // callback below.
    if (isDesignerMode()) {
        if (m_actions)
            m_actions->updateDesignerTemplateGapDistance(gap / k, view->currentUnitType(), false);
        return;
    }
    manager->updateTemplateLayoutFrameGapDistanceForSpreadElements(*m_selection, gap / k,
                                                                   view->currentUnitType(), false);
}

void SpreadContextView::spreadParametersViewDidChangedGapDistance(SpreadParametresView *view, double gap)
{
    AlbumManager *manager = album();
    const double k = manager ? manager->gapDistanceRescaleCoeficientForCurrentAlbum() : 0;
    // Without a library scale no gap can be stored (it would divide by zero).
    if (!m_selection || !manager || k <= 0)
        return;
    if (isDesignerMode()) {
        if (m_actions)
            m_actions->updateDesignerTemplateGapDistance(gap / k, view->currentUnitType(), true);
        return;
    }
    manager->updateTemplateLayoutFrameGapDistanceForSpreadElements(*m_selection, gap / k,
                                                                   view->currentUnitType(), true);
}

void SpreadContextView::spreadParametersViewTapOnDisableView(SpreadParametresView *, QWidget *)
{
    if (m_actions)
        m_actions->showHintWithType(3);
}

// An invalid colour on either side drops the whole edit, so both sides change together or not at
// all. The final argument is true here and false in the callback that follows.
void SpreadContextView::backgroundColorAssignerDidUpdateLeftAreaColorRightAreaColor(
    BackgroundColorAssigner *, const QColor &left, const QColor &right)
{
    AlbumManager *manager = album();
    if (!left.isValid() || !right.isValid() || !m_selection || !manager)
        return;
    if (isDesignerMode()) {
        if (m_actions)
            m_actions->updateDesignerSpreadBackground(left, right, true);
        return;
    }
    manager->updateSpreadElementsBackgroundAtIndexes(*m_selection, left, right, true);
}

void SpreadContextView::backgroundColorAssignerDidChangeLeftAreaColorRightAreaColor(
    BackgroundColorAssigner *, const QColor &left, const QColor &right)
{
    AlbumManager *manager = album();
    if (!left.isValid() || !right.isValid() || !m_selection || !manager)
        return;
    if (isDesignerMode()) {
        if (m_actions)
            m_actions->updateDesignerSpreadBackground(left, right, false);
        return;
    }
    manager->updateSpreadElementsBackgroundAtIndexes(*m_selection, left, right, false);
}

void SpreadContextView::tapOnDisableBackgroundColorAssigner(BackgroundColorAssigner *)
{
    if (m_actions)
        m_actions->showHintWithType(4);
}

// Proofing section's questions

bool SpreadContextView::isProofingViewEnable()
{
    return m_document && m_document->shouldShowProofingView();
}

bool SpreadContextView::isValidUserToken()
{
    return m_document && m_document->isValidUserToken();
}

// Does nothing without a document.
void SpreadContextView::forceShowProofingLoginWindow()
{
    if (m_document)
        m_document->updateProofingStatusAndShowLoginWindow(true, true);
}

// Layout

void SpreadContextView::expandedViewChangedSize(CustomExpandedView *)
{
    adjustViewComponents();
}

void SpreadContextView::adjustViewToCurrentViewSize()
{
    updateImagesInfo();
    updateColorAssignerSize();
    adjustViewComponents();
}

void SpreadContextView::updateSubviews()
{
    adjustViewToCurrentViewSize();
    updateSpreadInfo();
    updateSpreadParameters();
    updateSectionsAppearence();
}

// Sets the colour area to the proportions of a spread, taken from the first one that has a layout.
// Without a selection, an album or such a spread the previous height stays.
void SpreadContextView::updateColorAssignerSize()
{
    if (!m_selection)
        return;
    AlbumManager *manager = album();
    if (!manager)
        return;
    for (const SpreadElementPtr &spread : manager->spreadsForCurrentPublishingDestination()) {
        const TemplateLayoutPtr layout = spread ? spread->layout() : nullptr;
        if (!layout)
            continue;
        const QSizeF size = layout->spreadSize();
        // Guards the division below; the search ends here and later spreads are not tried.
        if (size.width() <= 0)
            return;
        // The 50 is the 25 pixel margin on each side that adjustViewComponents gives the colour
        // area. With a width of 300, a 600 x 300 spread gives a height of 150 and a section
        // maximum of 287.
        const double w = double(std::max(kContentWidth, m_scrollView->viewport()->width()) - 50);
        m_colorAssignerHeight = int(std::round(float(w * size.height() / size.width())));
        m_designSection->setMaxViewHeigh(m_colorAssignerHeight + 137);
        return;
    }
}

// Places everything from top to bottom: title row, proofing, design, usage. It reads the sections'
// current heights and does not measure the text or colour area itself, so those have to be up to
// date before it runs.
void SpreadContextView::adjustViewComponents()
{
    const double proofing = proofingShown() ? m_proofingView->currentViewHeight() : 0;
    const double design = m_designSection->currentViewHeight();
    const double usage = m_usageSection->isVisibleTo(m_content) ? m_usageSection->currentViewHeight() : 0;
    const double content = std::round(float(kSpreadNumberY + kSpreadNumberHeight + 18 + design + usage + 2 + proofing));
    // Never shorter than the panel, so the column fills it even with all sections closed.
    const int contentHeight = int(std::max<double>(height(), content));
    // The column fills the panel's width (the panel may be wider than the sections' design width).
    const int w = std::max(kContentWidth, m_scrollView->viewport()->width());
    m_content->resize(w, contentHeight);

    m_spreadNumber->setGeometry(20, kSpreadNumberY, w - 100, kSpreadNumberHeight);
    m_warningIcon->setGeometry(w - 44, kSpreadNumberY, 24, 24);
    // Sits 4 pixels left of the warning icon: at a width of 300 the icon starts at 256 and this
    // mark at 230. The title is kept 100 pixels narrower than the column to leave room for both.
    m_mattedMark->setGeometry(m_warningIcon->x() - 4 - 22, 22, 22, 22);

    // Without proofing the design section starts at 20 + 22 + 19 = 61. With a proofing section 100
    // high the offset is 119, so it starts at 161.
    const int designTop = proofingShown() ? int(18 + proofing + 1) : 19;
    if (proofingShown())
        m_proofingView->setGeometry(0, kProofingTop, w, int(std::round(proofing)));
    const int designY = kSpreadNumberY + kSpreadNumberHeight + designTop;
    const int designHeight = int(std::round(design));
    m_designSection->setGeometry(0, designY, w, designHeight);
    if (QWidget *header = m_designSection->headerView())
        header->resize(w, InspectorSectionHeader::kHeaderHeight);
    // Any height above the collapsed one counts as open, including one between closed and fully
    // open.
    const bool designOpen = designHeight > m_designSection->minViewHeigh();
    const int spreadRow = designOpen ? kGapRowHeight : 0;
    m_colorCaption->setGeometry(25, 36, w - 50, 20);
    m_colorAssigner->setGeometry(25, 64, w - 50, m_colorAssignerHeight);
    // The clamp matters when the section is closed: the row height is 0 then, and 0 - 14 would be
    // negative.
    m_gapView->setGeometry(20, 64 + m_colorAssignerHeight + 20, w - 40, std::max(0, spreadRow - 14));
    m_colorCaption->setVisible(designOpen);
    m_gapView->setVisible(designOpen);
    // Without a selection the colour area has to stay hidden even when the section is open, so its
    // visibility is left as it was.
    if (m_selection)
        m_colorAssigner->setVisible(designOpen);

    const int usageY = designY + designHeight + 1;
    m_imagesInfo->setGeometry(25, 34, w - 50, std::max(16, m_imagesInfo->height()));
    // Adds up the text top, the text height, a gap of 8, the 20 pixel template line and 10 below
    // it. Text 32 high gives 104, with the template line at 74. Keep in step with the label
    // positions here.
    const int usageExpanded = 34 + m_imagesInfo->height() + 8 + 20 + 10;
    m_usageSection->setMaxViewHeigh(usageExpanded);
    m_usageSection->setGeometry(0, usageY, w, int(std::round(m_usageSection->currentViewHeight())));
    if (QWidget *header = m_usageSection->headerView())
        header->resize(w, InspectorSectionHeader::kHeaderHeight);
    m_templateUsed->setGeometry(25, 34 + m_imagesInfo->height() + 8, w - 50, 20);
    // The first height was worked out before the usage section got its new maximum, so the column
    // grows if that section now ends lower.
    const int finalHeight = std::max(contentHeight, m_usageSection->y() + m_usageSection->height() + 2);
    m_content->resize(w, finalHeight);
}

void SpreadContextView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The scroll area takes the new size first, because the layout that follows reads its viewport
    // width.
    m_scrollView->setGeometry(rect());
    adjustViewToCurrentViewSize();
}

void SpreadContextView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
}
