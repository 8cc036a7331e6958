/*
 * Shows a read-only summary of a project's album inside an expandable inspector section. The
 * constructor creates hidden labels and buttons, customInit adds the header, and updateWithProject
 * fills them. Filling hides a field that has no value, and updateElementsPositions then stacks
 * what is left and sets the section's height, so text must be set before layout. The product rows
 * are filled when the project UUID changes, while the spread and image counts are refreshed on
 * each call. The buttons act on the hint and link stored by the last product fill, or on a shared
 * help handler.
 */
#include "AlbumParametersView.h"

#include "InspectorSectionHeader.h"

#include <album/AlbumManager.h>
#include <album/AlbumProductDefinition.h>
#include <document/FVProjectDocument.h>
#include <foundation/AlertService.h>
#include <foundation/LocalizedStrings.h>
#include <foundation/TextProperties.h>
#include <foundation/Utilities.h>
#include <images/ImagesManager.h>

#include <QDesktopServices>
#include <QLabel>
#include <QToolButton>

#include <cmath>

namespace {

constexpr int kParametersWidth = 305;
constexpr int kParametersRowHeight = 18;

// Shared by all instances of the view; while it is null the matted button does nothing.
void (*s_mattedAlbumHelpHandler)() = nullptr;

// Each key is both the object name of its row's label and the key of its localized caption. The
// order must match the values array in updateWithProject, or captions and numbers no longer belong
// together.
const char *const kCustomRowKeys[AlbumParametersView::kCustomRowCount] = {
    "CustomFullSpreadSupport", "CustomSpreadWidth",       "CustomSpreadHeight",
    "CustomBleedLeftRight",    "CustomBleedTopBottom",    "CustomTrimInside",
    "CustomSafeZoneLeftRight", "CustomSafeZoneTopBottom", "CustomSafeZoneInside",
    "CustomFirstSpreadLayout", "CustomLastSpreadLayout"};

// Steps is the number of parts per unit: 30.48 with 10 gives 304.8, rounds to 305 and returns
// 30.5. The work is done in float, and the callers print six significant digits, which hides the
// float's tail.
double parametersRoundTo(double value, float steps)
{
    return double(std::round(float(value) * steps) / steps);
}

// The label starts hidden and is shown by setValueToTextField once it has a value. Plain text
// keeps markup characters in product names from being read as rich text.
QLabel *makeParametersLabel(QWidget *parent, const char *name, bool bold = false)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    label->hide();
    return label;
}

// Starts hidden as well. The fixed 20 pixel size is what updateElementsPositions reads through
// width() when it lines the buttons up.
QToolButton *makeParametersButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->resize(20, 20);
    button->hide();
    return button;
}

} // namespace

AlbumParametersView::AlbumParametersView(QWidget *parent)
    : CustomExpandedView(parent)
{
    setObjectName(QStringLiteral("albumParametersView"));
    resize(kParametersWidth, 200);
    m_company = makeParametersLabel(this, "albumCompanyNameTextFiled", true);
    m_type = makeParametersLabel(this, "albumTypeTextFiled");
    m_subType = makeParametersLabel(this, "albumSubTypeTextFiled");
    m_size = makeParametersLabel(this, "albumCompanySizeTextFiled");
    m_mattedButton = makeParametersButton(this, "mattedAlbumIndicatorButton", QStringLiteral("M"));
    m_webLinkButton = makeParametersButton(this, "albumTypeWebLinkButton", QStringLiteral("\u2197"));
    m_hintButton = makeParametersButton(this, "albumHintButton", QStringLiteral("?"));
    connect(m_mattedButton, &QToolButton::clicked, this, [this] { mattedAlbumPressed(); });
    connect(m_webLinkButton, &QToolButton::clicked, this, [this] { albumTypeWebLinkPressed(); });
    connect(m_hintButton, &QToolButton::clicked, this, [this] { albumHintPressed(); });

    // The labels are children of the block, so hiding the block hides all its rows and their
    // coordinates count from its top left corner.
    m_catalogueBlock = new QWidget(this);
    m_catalogueBlock->setObjectName(QStringLiteral("albumPropertiesView"));
    m_minLabel = makeParametersLabel(m_catalogueBlock, "minSpreadsInAlbumTextFiled");
    m_minValue = makeParametersLabel(m_catalogueBlock, "minSpreadsInAlbumValueTextFiled");
    m_maxLabel = makeParametersLabel(m_catalogueBlock, "maxSpreadsInAlbumTextFiled");
    m_maxValue = makeParametersLabel(m_catalogueBlock, "maxSpreadsInAlbumValueTextFiled");
    m_catalogueBlock->hide();
    m_customBlock = new QWidget(this);
    m_customBlock->setObjectName(QStringLiteral("customAlbumSpecificationsView"));
    for (int row = 0; row < kCustomRowCount; ++row) {
        m_customLabels.append(makeParametersLabel(m_customBlock, kCustomRowKeys[row]));
        m_customValues.append(makeParametersLabel(m_customBlock, "customValueTextField"));
    }
    m_customBlock->hide();
    m_spreadsLine = makeParametersLabel(this, "spreadsInProjectTextField");
    m_imagesLine = makeParametersLabel(this, "imagesInProjectTextField");
    // Wrapping lets a long line take several rows in a narrow section; the layout asks for the
    // resulting height.
    for (QLabel *line : {m_spreadsLine, m_imagesLine})
        line->setWordWrap(true);
}

void AlbumParametersView::setMattedAlbumHelpHandler(void (*handler)())
{
    s_mattedAlbumHelpHandler = handler;
}

void AlbumParametersView::customInit()
{
    InspectorSectionHeader::makeSectionHeader(this, "AlbumInfoTittle", nullptr, width());
    setMinViewHeigh(InspectorSectionHeader::kHeaderHeight);
    // The section restacks the summary through its delegate once the lines are shown or hidden.
    if (QAbstractButton *button = expandViewButton()) {
        // Drops every clicked connection from the button to this object first, so that one click
        // runs only the handler connected below.
        disconnect(button, &QAbstractButton::clicked, this, nullptr);
        connect(button, &QAbstractButton::clicked, this, [this] { expandViewButtonPressedAndRelayout(); });
    }
}

void AlbumParametersView::setValueToTextField(const QString &value, QLabel *field)
{
    if (!field)
        return;
    // An empty value hides the field instead of leaving a blank row, because
    // updateElementsPositions skips hidden fields.
    if (value.isEmpty()) {
        field->clear();
        field->setToolTip(QString());
        field->hide();
        return;
    }
    field->setText(value);
    field->setToolTip(value);
    field->show();
}

QString AlbumParametersView::sizeText(double width, double height, bool widthFirst)
{
    const double w = parametersRoundTo(width, 10.0f);
    const double h = parametersRoundTo(height, 10.0f);
    // The result ends in a space. Width 30.48 and height 20 give "30.5x20 " with widthFirst and
    // "20x30.5 " without it, since 'g' drops trailing zeros.
    return QStringLiteral("%1x%2 ").arg(QString::number(widthFirst ? w : h, 'g', 6),
                                        QString::number(widthFirst ? h : w, 'g', 6));
}

QString AlbumParametersView::lengthText(double value, const QString &unitSymbol)
{
    // 1.23456 with symbol "in" gives "1.235 in". Six significant digits also cap large values:
    // 1234.567 prints as 1234.57.
    return QStringLiteral("%1 %2").arg(QString::number(parametersRoundTo(value, 1000.0f), 'g', 6),
                                       unitSymbol);
}

void AlbumParametersView::updateWithProject(FVProjectDocument *document)
{
    AlbumManager *album = document ? document->albumManager() : nullptr;
    // Without a document or album the view keeps what it showed before.
    if (!album)
        return;
    const AlbumSpecification specification(album->specificationsOptions());
    // The optional starts unset, so the first project always fills the product rows. Later calls
    // with the same UUID skip them and go straight to the counts.
    if (!m_projectUUID || *m_projectUUID != document->projectUUID()) {
        m_projectUUID = document->projectUUID();
        const bool custom = album->isCustomAlbumSpecification();
        const qint32 unit = Utilities::unitTypeFromUnitSymbol(specification.unitPrimary());
        // A negative unit type, meaning no match here, borrows the symbol of type 0.
        const QString symbol = Utilities::unitSymbolFromUnitType(unit < 0 ? 0 : unit);
        QSizeF size = specification.albumSize();
        // The size is passed in as inches and converted only for a unit type above 0; otherwise it
        // is printed as it comes.
        if (unit > 0)
            size = Utilities::convertSizeValue(size, Utilities::UnitTypeInch, unit, specification.dpi());
        setValueToTextField(sizeText(size.width(), size.height(), album->isSizeNameIncludeFirstWidth()), m_size);
        if (!custom) {
            // Exactly one block stays unhidden after a fill, and that choice tells
            // updateElementsPositions which rows to lay out.
            m_catalogueBlock->show();
            m_customBlock->hide();
            setValueToTextField(specification.companyName(), m_company);
            setValueToTextField(specification.albumTypeFullName(), m_type);
            setValueToTextField(specification.albumSubType(), m_subType);
            setValueToTextField(localized("MinSpreadsNumbers"), m_minLabel);
            setValueToTextField(specification.minPagesCount(), m_minValue);
            setValueToTextField(localized("MaxSpreadsNumbers"), m_maxLabel);
            setValueToTextField(specification.maxPagesCount(), m_maxValue);
            m_hintTitle = specification.createTitleForCompanyHints();
            m_hintText = specification.newProjectHint();
            m_infoUrl = specification.infoUrl();
            m_mattedButton->setVisible(specification.isMattedAlbum());
            // The link button appears only with an address to open, whereas the hint button is
            // shown for every catalogue product.
            m_webLinkButton->setVisible(m_infoUrl.has_value());
            m_hintButton->show();
        } else {
            m_customBlock->show();
            m_catalogueBlock->hide();
            setValueToTextField(localized("CustomAlbum"), m_company);
            const std::optional<QString> preset = specification.cutomPresetName();
            // A preset literally named "NULL", in upper or lower case, counts as no preset; the
            // empty string then hides the type row.
            setValueToTextField(preset && preset->compare(QLatin1String("NULL"), Qt::CaseInsensitive) != 0
                                    ? *preset
                                    : QString(),
                                m_type);
            setValueToTextField(QString(), m_subType);
            const QSizeF output = album->originalOutputSize();
            const QSizeF bleed = album->originalBleedSize();
            const QSizeF safe = album->originalSafeZoneSize();
            // Same order as kCustomRowKeys: index 0 is the full spread answer, index 5 the inside
            // trim, 9 and 10 the first and last spread layouts.
            const QString values[kCustomRowCount] = {
                localized(album->isSupportFullSpreadLayout() ? "YesPopupAlertButton" : "NoPopupAlertButton"),
                lengthText(output.width(), symbol),
                lengthText(output.height(), symbol),
                lengthText(bleed.width(), symbol),
                lengthText(bleed.height(), symbol),
                lengthText(album->originalInsideBleed(), symbol),
                lengthText(safe.width(), symbol),
                lengthText(safe.height(), symbol),
                lengthText(album->originalSafeZoneGutter(), symbol),
                localized(album->isOriginalFirstSpreadPage() ? "SinglePage" : "DoublePage"),
                localized(album->isOriginalLastSpreadPage() ? "SinglePage" : "DoublePage")};
            for (int row = 0; row < kCustomRowCount; ++row) {
                setValueToTextField(localized(kCustomRowKeys[row]), m_customLabels.at(row));
                setValueToTextField(values[row], m_customValues.at(row));
            }
            // Clears what an earlier catalogue project left, so that its hint and link cannot be
            // opened for a custom album.
            m_hintTitle.clear();
            m_hintText.clear();
            m_infoUrl.reset();
            m_mattedButton->hide();
            m_webLinkButton->hide();
            m_hintButton->hide();
        }
        // Must follow the fills above, because setValueToTextField writes the shown text as
        // tooltip. For a custom album the type field can thus show the preset while its tooltip
        // gives the full type name.
        m_type->setToolTip(specification.albumTypeFullName());
        m_subType->setToolTip(specification.albumSubType());
        m_company->setToolTip(m_company->text());
    }

    const qint64 spreads = album->currentSpreadsCount();
    const qint64 layouts = album->uniqueLayoutsInProject();
    ImagesManager *images = document->imagesManager();
    // Without an images manager the map is empty, and each missing entry reads as 0.
    const QVariantMap info = images ? images->imageManagerInfo() : QVariantMap();
    const qint64 imageCount = info.value(QStringLiteral("images")).toLongLong();
    // Only 1 takes the singular text, so 0 is plural. Each part gets its number before the two are
    // joined; otherwise the first arg() could fill a marker of the second part.
    const QString spreadsLine =
        localized(spreads == 1 ? "SpreadInProjectInfo" : "SpreadsInProjectInfo").arg(spreads)
        + localized(layouts == 1 ? "UniqueTemplateInProject" : "UniqueTemplatesInProject").arg(layouts);
    const QString imagesLine =
        localized(imageCount == 1 ? "CountImage" : "CountImages").arg(imageCount)
        + localized("ImagesInfo").arg(info.value(QStringLiteral("horizontalImages")).toLongLong())
              .arg(info.value(QStringLiteral("vericalImages")).toLongLong())
              .arg(info.value(QStringLiteral("squareImages")).toLongLong());
    // This shows both lines even in a collapsed section; the layout call below ends with
    // updateTextFieldsVisibility, which hides them again.
    setValueToTextField(spreadsLine, m_spreadsLine);
    setValueToTextField(imagesLine, m_imagesLine);
    updateElementsPositions();
}

void AlbumParametersView::updateTextFieldsVisibility()
{
    const bool open = isViewExpanded();
    // The lines need both an expanded section and text, so a line without text stays hidden after
    // expanding.
    m_spreadsLine->setVisible(open && !m_spreadsLine->text().isEmpty());
    m_imagesLine->setVisible(open && !m_imagesLine->text().isEmpty());
}

// Stacks the unhidden parts from the header down. It tests isHidden() rather than isVisible(),
// since a child counts as not visible while its window is not shown yet, and the layout must work
// then too.
void AlbumParametersView::updateElementsPositions()
{
    const int w = width();
    const int left = 20;
    int y = InspectorSectionHeader::kHeaderHeight + 6;
    // The buttons stand at the right end of the size line, from the right edge leftwards.
    int x = w - 10;
    int sizeRight = x;
    for (QToolButton *button : {m_hintButton, m_webLinkButton, m_mattedButton}) {
        if (button->isHidden())
            continue;
        x -= button->width();
        // Only x is final here; the y of the size line is not known until the loop below reaches
        // it. At width 305 the three buttons land at x 275, 251 and 227, which leaves the size
        // text ending at 223.
        button->move(x, 0);
        x -= 4;
        sizeRight = x;
    }
    for (QLabel *field : {m_company, m_type, m_subType, m_size}) {
        if (field->isHidden())
            continue;
        // Only the size line gives way to the buttons; the other fields run to 10 pixels from the
        // right edge.
        const int right = field == m_size ? sizeRight : w - 10;
        field->setGeometry(left, y, right - left, kParametersRowHeight);
        if (field == m_size) {
            for (QToolButton *button : {m_hintButton, m_webLinkButton, m_mattedButton})
                button->move(button->x(), y - 1);
        }
        // A company row takes 18 + 6 = 24 pixels and the others 21, which sets the name apart.
        y += kParametersRowHeight + (field == m_company ? 6 : 3);
    }
    y += 8;
    QWidget *block = !m_catalogueBlock->isHidden() ? m_catalogueBlock
                     : !m_customBlock->isHidden()   ? m_customBlock
                                                    : nullptr;
    if (block) {
        const QList<QLabel *> labels = block == m_catalogueBlock ? QList<QLabel *>{m_minLabel, m_maxLabel}
                                                                 : m_customLabels;
        const QList<QLabel *> values = block == m_catalogueBlock ? QList<QLabel *>{m_minValue, m_maxValue}
                                                                 : m_customValues;
        int row = 0;
        for (int i = 0; i < labels.size(); ++i) {
            // A row is dropped only when caption and value are both hidden, and the rows after it
            // close the gap.
            if (labels.at(i)->isHidden() && values.at(i)->isHidden())
                continue;
            // Captions get three fifths and values two fifths: at width 305 the block is 265 wide,
            // split into 159 and 106.
            labels.at(i)->setGeometry(0, row, (w - 2 * left) * 3 / 5, kParametersRowHeight);
            values.at(i)->setGeometry((w - 2 * left) * 3 / 5, row, (w - 2 * left) * 2 / 5, kParametersRowHeight);
            values.at(i)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            row += kParametersRowHeight + 2;
        }
        // The block is as tall as its rows: two visible catalogue rows give 2 * 20 = 40 pixels.
        block->setGeometry(left, y, w - 2 * left, row);
        y += row + 12;
    }
    for (QLabel *line : {m_spreadsLine, m_imagesLine}) {
        // Both lines add to the height even when collapsing has hidden them, so the maximum set
        // below describes the expanded section.
        const int lineHeight = line->heightForWidth(w - 2 * left);
        line->setGeometry(left, y, w - 2 * left, std::max(kParametersRowHeight, lineHeight));
        y += line->height() + 4;
    }
    // The full stacked height plus a margin of 8 goes to the base class before currentViewHeight()
    // is read for the resize.
    setMaxViewHeigh(y + 8);
    updateTextFieldsVisibility();
    // Changes the height only. The resizeEvent it may cause adjusts just the header, so layout
    // does not call itself again.
    resize(w, int(std::lround(currentViewHeight())));
}

double AlbumParametersView::fittingHeight() const
{
    return currentViewHeight();
}

void AlbumParametersView::expandViewButtonPressedAndRelayout()
{
    updateTextFieldsVisibility();
    expandViewButtonPressed();
}

void AlbumParametersView::resizeEvent(QResizeEvent *event)
{
    CustomExpandedView::resizeEvent(event);
    // There is no header before customInit, while the constructor already resizes the view. The
    // rows keep their geometry until the next updateWithProject.
    if (headerView())
        headerView()->resize(width(), InspectorSectionHeader::kHeaderHeight);
}

void AlbumParametersView::albumHintPressed()
{
    const QString okTitle = localized("OkPopupAlertButton");
    // A hint with a usable web address opens an alert with a read-more button for it; otherwise
    // the whole text goes into a plain alert.
    const std::optional<QString> address = TextProperties::findFirstUrl(m_hintText);
    // The help button opens web pages only.
    const QUrl link = address ? QUrl(*address) : QUrl();
    // Requires http or https and a host. A mailto or file address fails this and stays readable in
    // the plain alert's text.
    if (address && (link.scheme() == QLatin1String("https") || link.scheme() == QLatin1String("http"))
        && !link.host().isEmpty()) {
        QString text = m_hintText;
        // Takes out every occurrence of the address, as the read-more button now carries it. The
        // copy leaves m_hintText whole for the next press.
        text.remove(*address);
        AlertWithHelp alert = AlertWithHelp::alertWithMessageText(
            m_hintTitle, {okTitle}, localized("ReadMorePopupAlertButton"), link, text);
        // The parent window must be set before runModal(), which uses the request as it stands
        // then.
        alert.request().parentWindow = window();
        alert.runModal();
        return;
    }
    AlertWithHelp alert = AlertWithHelp::plainAlertWithMessageText(m_hintTitle, {okTitle}, m_hintText);
    alert.request().parentWindow = window();
    alert.runModal();
}

void AlbumParametersView::albumTypeWebLinkPressed()
{
    // Unset for custom albums and for products without an address, where the press has no effect.
    if (m_infoUrl)
        QDesktopServices::openUrl(*m_infoUrl);
}

void AlbumParametersView::mattedAlbumPressed()
{
    if (s_mattedAlbumHelpHandler)
        s_mattedAlbumHelpHandler();
}
