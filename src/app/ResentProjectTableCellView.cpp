/*
 * Shows one recent project as a row and decides which note stands beside its name.
 * updateWithProjectPath() brings in the name and the stored proofing map, while reachability is
 * asked for once in customInit() and then follows two notifications. Each such change, and each
 * resize after set-up, goes through updateCloudProofingButtons(), which shows the no-internet note
 * or leaves the choice to updateCloudProofingStateInfo(). The pointer lays the page links over
 * that state and takes them away again. Notes are placed from the right edge first, because the
 * width left for the name is worked out from the position of the note beside it.
 */
#include "ResentProjectTableCellView.h"

#include "CloudProofingManagerInterface.h"
#include <cloud/ProofingPageAddress.h>

#include <ui/controls/SkinImages.h>
#include <ui/controls/TransparentBackgroundButtonCell.h>
#include <webapi/FVWebAPI.h>

#include <foundation/LocalizedStrings.h>
#include <platform/NotificationCenter.h>

#include <QEnterEvent>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace {

constexpr int kNoteSpacing = 6;
constexpr int kNameFontPixels = 13;
constexpr int kNoteFontPixels = 11;

// A missing map and a missing key both give an empty string, so callers test only for emptiness.
QString textEntry(const std::optional<QVariantMap> &dictionary, const char *key)
{
    return dictionary ? dictionary->value(QLatin1String(key)).toString() : QString();
}

/// A button drawn as a text link or a bare icon.
QPushButton *makeLinkButton(QWidget *parent, const char *name, const QColor &color)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    QFont font = button->font();
    font.setPixelSize(kNoteFontPixels);
    button->setFont(font);
    // Without border and padding the caption is all the button holds, which lets
    // layoutSubtreeIfNeeded() size it from textWidth() alone.
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; "
                                         "padding: 0px; color: %1; }")
                              .arg(color.name()));
    return button;
}

// The advance is the pen's travel and a glyph may reach a little past it, hence 2 pixels more: an
// advance of 60 gives 62.
int textWidth(const QWidget *widget, const QString &text)
{
    return widget->fontMetrics().horizontalAdvance(text) + 2;
}

} // namespace

// The comparison is exact and case-sensitive. "OK", an unknown word and the empty string of a
// missing entry all become NoType, which leads to an empty icon name and so to a hidden manage
// button.
qint32 ResentProjectTableCellView::getProofingTypeForString(const QString &type)
{
    if (type == QLatin1String("ok"))
        return ProofingOk;
    if (type == QLatin1String("alert"))
        return ProofingAlert;
    if (type == QLatin1String("waiting"))
        return ProofingWaiting;
    return NoType;
}

QString ResentProjectTableCellView::iconNameForProofingType(qint32 type)
{
    switch (type) {
    case ProofingOk:
        return QStringLiteral("check_icon");
    case ProofingAlert:
        return QStringLiteral("alert_icon");
    case ProofingWaiting:
        return QStringLiteral("clock_icon");
    default:
        return {};
    }
}

// Builds the children, all hidden, but asks no service and registers no observer; customInit()
// does both, so a row made without the factory needs that call from its maker.
ResentProjectTableCellView::ResentProjectTableCellView(RecentProjectRowServices services,
                                                       QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
{
    setAttribute(Qt::WA_Hover);
    m_projectNameTextField = new QLabel(this);
    m_projectNameTextField->setObjectName(QStringLiteral("projectNameTextField"));
    QFont nameFont = m_projectNameTextField->font();
    nameFont.setPixelSize(kNameFontPixels);
    m_projectNameTextField->setFont(nameFont);
    QPalette namePalette = m_projectNameTextField->palette();
    namePalette.setColor(QPalette::WindowText, QColor(0x1f, 0x26, 0x2e));
    m_projectNameTextField->setPalette(namePalette);
    // The x set here serves as the margin: updateCloudProofingStateInfo() reads it back for a
    // project without proofing data, which can happen before the first layout has placed the
    // label.
    m_projectNameTextField->move(kMargin, 0);

    m_cloudProofingStateTextField = new QLabel(this);
    m_cloudProofingStateTextField->setObjectName(QStringLiteral("cloudProofingStateTextField"));
    QFont noteFont = m_cloudProofingStateTextField->font();
    noteFont.setPixelSize(kNoteFontPixels);
    m_cloudProofingStateTextField->setFont(noteFont);
    QPalette notePalette = m_cloudProofingStateTextField->palette();
    notePalette.setColor(QPalette::WindowText, QColor(0x5c, 0x67, 0x73));
    m_cloudProofingStateTextField->setPalette(notePalette);

    const QColor link(0x25, 0x63, 0xc4);
    m_cloudProofingPreviewPageButton = makeLinkButton(this, "cloudProofingPreviewPageButton", link);
    m_cloudProofingManageButton = makeLinkButton(this, "cloudProofingManageButton", link);
    m_cloudProofingManageButton->setIconSize(QSize(kIconSize, kIconSize));
    m_noInternetConnectionButton =
        makeLinkButton(this, "noInternetConnectionButton", QColor(0x8a, 0x93, 0x9c));
    // This note is plain information with no click handler, so it gets the arrow back in place of
    // the link's hand.
    m_noInternetConnectionButton->setCursor(Qt::ArrowCursor);

    m_cloudProofingLoginRequired = new QPushButton(this);
    m_cloudProofingLoginRequired->setObjectName(QStringLiteral("cloudProofingLoginRequired"));
    m_cloudProofingLoginRequired->setFlat(true);
    m_cloudProofingLoginRequired->setCursor(Qt::PointingHandCursor);
    m_cloudProofingLoginRequired->setFocusPolicy(Qt::NoFocus);
    m_cloudProofingLoginRequired->setFont(noteFont);
    m_loginRequiredCell = new TransparentBackgroundButtonCell(m_cloudProofingLoginRequired);

    // Each link passes itself along, since openProofingPage() tells the two pages apart by
    // comparing the sender's pointer.
    connect(m_cloudProofingPreviewPageButton, &QPushButton::clicked, this,
            [this] { openProofingPage(m_cloudProofingPreviewPageButton); });
    connect(m_cloudProofingManageButton, &QPushButton::clicked, this,
            [this] { openProofingPage(m_cloudProofingManageButton); });
    connect(m_cloudProofingLoginRequired, &QPushButton::clicked, this,
            &ResentProjectTableCellView::onCloudProofingLoginRequiredClick);

    // The caption has to be there before the first layout, which measures the preview link's width
    // from it.
    m_cloudProofingPreviewPageButton->setText(LocalizedStrings::text("CloudProofingPreviewPage"));
    m_cloudProofingStateTextField->hide();
    m_cloudProofingPreviewPageButton->hide();
    m_cloudProofingManageButton->hide();
    m_noInternetConnectionButton->hide();
    m_cloudProofingLoginRequired->hide();
    // Low priority goes with a hidden note. The hide() calls above bypass the setters that keep
    // the two together, so the priorities are set by hand here.
    m_noInternetConnectionLeftConstraint.priority = LayoutConstraint::kDefaultLow;
    m_cloudProofingLoginRequiredLeftConstraint.priority = LayoutConstraint::kDefaultLow;
    m_cloudProofingStateLeftConstraint.priority = LayoutConstraint::kDefaultLow;
    resize(320, kRowHeight);
}

ResentProjectTableCellView::~ResentProjectTableCellView()
{
    // The observers registered in customInit() capture this row; left registered, the next
    // reachability notification would call into a destroyed object.
    NotificationCenter::defaultCenter().removeObserver(this);
}

std::unique_ptr<ResentProjectTableCellView>
ResentProjectTableCellView::loadResentProjectTableCellView(RecentProjectRowServices services)
{
    // The row has no parent at this point, so the returned pointer is its only owner until the
    // caller places it.
    auto row = std::make_unique<ResentProjectTableCellView>(std::move(services));
    row->customInit();
    row->setObjectName(QString::fromLatin1(kIdentifier));
    return row;
}

void ResentProjectTableCellView::initCloudProofingLoginRequiredTextField()
{
    m_cloudProofingLoginRequired->setText(LocalizedStrings::text("CloudProofingLoginRequired"));
    // Both backgrounds are transparent, so the normal and the highlighted look differ in text
    // colour alone.
    m_loginRequiredCell->setHighlightBackgroundColor(Qt::transparent);
    m_loginRequiredCell->setNormalBackgroundColor(Qt::transparent);
    m_loginRequiredCell->setHighlightTextColor(Qt::black);
    m_loginRequiredCell->setNormalTextColor(Qt::lightGray);
    m_cloudProofingLoginRequired->update();
}

void ResentProjectTableCellView::customInit()
{
    // A second call returns here, which keeps each observer registered once.
    if (m_initialized)
        return;
    m_initialized = true;
    m_noInternetConnectionButton->setText(LocalizedStrings::text("NoInternetConnection"));
    initCloudProofingLoginRequiredTextField();
    // This is the one place where the service is asked. Everything after reads the stored flag,
    // which the two handlers below keep up to date.
    m_isNetworkConnection = isReachable();
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(QString::fromLatin1(NotificationFVWebAPIReachable), this,
                       [this](const Notification &) { internetConnetionHasAppear(); });
    center.addObserver(QString::fromLatin1(NotificationFVWebAPINotReachable), this,
                       [this](const Notification &) { internetConnetionHasDisappear(); });
    updateCloudProofingButtons();
}

// A service function that was not supplied counts as unreachable, so a row with proofing data then
// shows the no-internet note.
bool ResentProjectTableCellView::isReachable() const
{
    return m_services.isNetworkConnection && m_services.isNetworkConnection();
}

// A missing function counts as logged out, which leads to the login link rather than to the
// project's state.
bool ResentProjectTableCellView::isProofingLoginActive() const
{
    return m_services.isProofingLoginActive && m_services.isProofingLoginActive();
}

// No map, no entry and text that is no number all give 0, the value updateCloudProofingStateInfo()
// takes as "login needed".
qint64 ResentProjectTableCellView::proofingStatus() const
{
    return m_cloudProofingDictionary
               ? m_cloudProofingDictionary->value(QStringLiteral("proofing_status")).toLongLong()
               : 0;
}

void ResentProjectTableCellView::setManageButtonImage(const QString &imageName)
{
    m_manageButtonImageName = imageName;
    // The picture is asked for at the row's own pixel ratio. An empty name or a picture that is
    // not found clears the icon, so the previous one does not linger.
    const QPixmap image =
        imageName.isEmpty() ? QPixmap() : SkinImages::imageNamed(imageName, devicePixelRatioF());
    m_cloudProofingManageButton->setIcon(image.isNull() ? QIcon() : QIcon(image));
}

void ResentProjectTableCellView::updateCloudProofingButtons()
{
    // The offline note appears only for a project that has proofing data. Offline without such
    // data, control falls through to updateCloudProofingStateInfo(), which hides every other note
    // and gives the name the whole row.
    if (!m_isNetworkConnection && m_cloudProofingDictionary) {
        setNoInternetConnectionButtonHidden(false);
        setCloudProofingStateTextFieldHidden(true);
        m_cloudProofingPreviewPageButton->hide();
        m_cloudProofingManageButton->hide();
        setCloudProofingLoginRequiredHidden(true);
        setNameWidthBefore(m_noInternetConnectionButton);
        return;
    }
    setNoInternetConnectionButtonHidden(true);
    updateCloudProofingStateInfo();
}

void ResentProjectTableCellView::openProofingPage(QAbstractButton *sender)
{
    if (!m_cloudProofingDictionary)
        return;
    const QString preview = textEntry(m_cloudProofingDictionary, "album_preview_url");
    const QString manage = textEntry(m_cloudProofingDictionary, "album_manage_url");
    if (sender == m_cloudProofingPreviewPageButton && !preview.isEmpty())
        ProofingPageAddress::open(preview);
    else if (sender == m_cloudProofingManageButton && !manage.isEmpty())
        ProofingPageAddress::open(manage);
}

void ResentProjectTableCellView::onCloudProofingLoginRequiredClick()
{
    if (m_services.cloudProofingManager)
        m_services.cloudProofingManager->loginWithNewAccount();
}

void ResentProjectTableCellView::updateWithProjectPath(const QString &projectURLText)
{
    const QString lastComponent = projectURLText.section(QLatin1Char('/'), -1);
    m_projectName = QFileInfo(QUrl::fromPercentEncoding(lastComponent.toUtf8())).completeBaseName();
    // The name alone does not tell two projects of one name apart: the tip gives the place.
    const QUrl url(projectURLText);
    // An address that is no local file has no path to show; the tip then repeats the full name,
    // which the label may show shortened.
    m_projectNameTextField->setToolTip(url.isLocalFile() ? url.toLocalFile() : m_projectName);
    m_cloudProofingDictionary =
        m_services.cloudProofingManager
            ? m_services.cloudProofingManager->readProofingInfoForProjectWithPath(projectURLText)
            : std::nullopt;
    updateCloudProofingButtons();
    if (m_isNetworkConnection)
        updateCloudProofingStateInfo();
}

void ResentProjectTableCellView::updateCloudProofingStateInfo()
{
    const QString statusText = textEntry(m_cloudProofingDictionary, "album_status_label_text");
    // Any one of the three is enough. The icon is looked up only when none holds, so it stays
    // empty in the two branches that return early.
    const bool loginNeeded =
        !m_cloudProofingDictionary || proofingStatus() == 0 || !isProofingLoginActive();
    QString icon;
    if (!loginNeeded)
        icon = iconNameForProofingType(getProofingTypeForString(
            textEntry(m_cloudProofingDictionary, "album_status_label_type")));

    // This test must come before the login one: loginNeeded is true without a map as well, and a
    // project never sent to proofing would otherwise show the login link. The name gets the row
    // less both margins, 320 - 2 * 8 = 304 pixels in a new row.
    if (!m_cloudProofingDictionary) {
        setCloudProofingLoginRequiredHidden(true);
        setCloudProofingStateTextFieldHidden(true);
        m_cloudProofingPreviewPageButton->hide();
        m_cloudProofingManageButton->hide();
        m_textWidthConstraint.constant = width() - 2 * m_projectNameTextField->x();
        layoutSubtreeIfNeeded();
        return;
    }
    if (loginNeeded) {
        setCloudProofingLoginRequiredHidden(false);
        setCloudProofingStateTextFieldHidden(true);
        m_cloudProofingPreviewPageButton->hide();
        m_cloudProofingManageButton->hide();
        setNameWidthBefore(m_cloudProofingLoginRequired);
        return;
    }
    setCloudProofingLoginRequiredHidden(true);
    if (!icon.isEmpty())
        setManageButtonImage(icon);
    m_cloudProofingManageButton->setVisible(!icon.isEmpty() && m_isNetworkConnection);
    setCloudProofingStateTextFieldHidden(statusText.isEmpty() || !m_isNetworkConnection);
    // isHidden() gives the row's own choice for a child, whereas isVisible() would also be false
    // as long as the row or its window is not shown.
    if (!m_cloudProofingManageButton->isHidden() || !m_cloudProofingStateTextField->isHidden())
        m_cloudProofingPreviewPageButton->hide();
    m_cloudProofingStateTextField->setText(statusText);
    // The layout takes this label's width as it stands instead of measuring the text, so the label
    // must be resized before the name's width is worked out.
    m_cloudProofingStateTextField->resize(textWidth(m_cloudProofingStateTextField, statusText),
                                          kRowHeight);
    setNameWidthBefore(m_cloudProofingStateTextField);
}

void ResentProjectTableCellView::mouseEntered()
{
    // Noted before the checks below, so that a later resizeEvent() can bring in the page links
    // even if they could not be shown on entry.
    m_isHovered = true;
    // The login link keeps its place: the page links would cover it.
    if (!m_isNetworkConnection || proofingStatus() <= 0
        || !m_cloudProofingLoginRequired->isHidden())
        return;
    setManageButtonImage(QStringLiteral("settings_icon"));
    m_cloudProofingPreviewPageButton->setVisible(m_cloudProofingDictionary.has_value());
    m_cloudProofingManageButton->setVisible(m_cloudProofingDictionary.has_value());
    setCloudProofingStateTextFieldHidden(true);
    // Of the two page links the preview one stands further left, so the name has to end before it.
    setNameWidthBefore(m_cloudProofingPreviewPageButton);
}

void ResentProjectTableCellView::mouseExited()
{
    m_isHovered = false;
    if (!m_isNetworkConnection)
        return;
    // updateCloudProofingStateInfo() hides the preview link only beside an icon or a status text.
    // Without this, a logged-in project that has neither would keep the link after the pointer has
    // left.
    m_cloudProofingPreviewPageButton->hide();
    m_cloudProofingManageButton->hide();
    setCloudProofingStateTextFieldHidden(!m_cloudProofingDictionary || proofingStatus() < 1);
    updateCloudProofingStateInfo();
}

void ResentProjectTableCellView::internetConnetionHasAppear()
{
    m_isNetworkConnection = true;
    updateCloudProofingButtons();
}

void ResentProjectTableCellView::internetConnetionHasDisappear()
{
    m_isNetworkConnection = false;
    updateCloudProofingButtons();
}

// Visibility and priority of a note change together here and in the two setters below. A bare
// hide() or show() on one of these three notes would break that pairing.
void ResentProjectTableCellView::setCloudProofingLoginRequiredHidden(bool hidden)
{
    m_cloudProofingLoginRequired->setHidden(hidden);
    m_cloudProofingLoginRequiredLeftConstraint.priority =
        hidden ? LayoutConstraint::kDefaultLow : LayoutConstraint::kDefaultHigh;
}

void ResentProjectTableCellView::setCloudProofingStateTextFieldHidden(bool hidden)
{
    m_cloudProofingStateTextField->setHidden(hidden);
    m_cloudProofingStateLeftConstraint.priority =
        hidden ? LayoutConstraint::kDefaultLow : LayoutConstraint::kDefaultHigh;
}

void ResentProjectTableCellView::setNoInternetConnectionButtonHidden(bool hidden)
{
    m_noInternetConnectionButton->setHidden(hidden);
    m_noInternetConnectionLeftConstraint.priority =
        hidden ? LayoutConstraint::kDefaultLow : LayoutConstraint::kDefaultHigh;
}

void ResentProjectTableCellView::setNameWidthBefore(const QWidget *note)
{
    // The first pass gives the note its place for the present row width and caption, the second
    // applies the name width derived from it. With a note at x = 188 the name gets 188 - 16 = 172
    // pixels, spans 8 to 180 and leaves 8 before the note.
    layoutSubtreeIfNeeded();
    m_textWidthConstraint.constant = note->x() - 2 * m_projectNameTextField->x();
    layoutSubtreeIfNeeded();
}

// Hidden notes are placed too, so switching between notes needs no other geometry code. In a row
// of 320 the icon starts at 320 - 8 - 16 = 296, and a status text 102 wide ends 6 before it and
// starts at 188.
void ResentProjectTableCellView::layoutSubtreeIfNeeded()
{
    const int rowWidth = width();
    const int rowHeight = height();
    const QRect manage(rowWidth - kMargin - kIconSize, (rowHeight - kIconSize) / 2, kIconSize,
                       kIconSize);
    m_cloudProofingManageButton->setGeometry(manage);
    const int previewWidth =
        textWidth(m_cloudProofingPreviewPageButton, m_cloudProofingPreviewPageButton->text());
    m_cloudProofingPreviewPageButton->setGeometry(manage.x() - kNoteSpacing - previewWidth, 0,
                                                  previewWidth, rowHeight);
    const int stateWidth = m_cloudProofingStateTextField->width();
    m_cloudProofingStateTextField->setGeometry(manage.x() - kNoteSpacing - stateWidth, 0,
                                               stateWidth, rowHeight);
    const int loginWidth =
        textWidth(m_cloudProofingLoginRequired, m_cloudProofingLoginRequired->text());
    m_cloudProofingLoginRequired->setGeometry(rowWidth - kMargin - loginWidth, 0, loginWidth,
                                              rowHeight);
    const int noteWidth =
        textWidth(m_noInternetConnectionButton, m_noInternetConnectionButton->text());
    m_noInternetConnectionButton->setGeometry(rowWidth - kMargin - noteWidth, 0, noteWidth,
                                              rowHeight);

    // A note wider than the row allows makes the constant negative, and the name then gets width
    // 0. The text is shortened from the stored full name, not from the label, so a wider row
    // brings the letters back.
    const int nameWidth = qMax(0, int(m_textWidthConstraint.constant));
    m_projectNameTextField->setGeometry(kMargin, 0, nameWidth, rowHeight);
    m_projectNameTextField->setText(m_projectNameTextField->fontMetrics().elidedText(
        m_projectName, Qt::ElideMiddle, nameWidth));
}

void ResentProjectTableCellView::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    mouseEntered();
}

void ResentProjectTableCellView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    mouseExited();
}

void ResentProjectTableCellView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The rows' rules are relative to the row's width: the current state is laid out again.
    if (!m_initialized)
        return;
    // This restores the state without the pointer, status text included, so under the pointer the
    // page links have to be put back afterwards.
    updateCloudProofingButtons();
    if (m_isHovered)
        mouseEntered();
}
