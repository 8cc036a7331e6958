/*
 * Draws a hint from a JSON table of layouts: the type is an index into the table, whose entry
 * gives the view's size and its text items, while a separate name list gives the picture. Setting
 * a type removes the old text fields, resizes the view, creates new fields and then fits the
 * picture behind them. The table is read when first needed and shared by all views in the process.
 * Mouse and key presses are passed on as signals.
 */
#include "HintPopupView.h"

#include <foundation/ColorHex.h>
#include <foundation/FVJSON.h>
#include <foundation/LocalizedStrings.h>
#include <platform/KeyedArchive.h>
#include <platform/Log.h>
#include <platform/ResourceLocator.h>

#include <QEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QMutex>
#include <QPixmap>

#include <nlohmann/json.hpp>

namespace {

struct HintTable
{
    bool loaded = false;
    nlohmann::json entries = nlohmann::json::array();
    // Kept with the table but untouched by readHintTable(), so a provider survives a reload.
    std::function<QString()> filteringModeText;
};

HintTable &hintTable()
{
    static HintTable table;
    return table;
}

void readHintTable(const QString &path)
{
    HintTable &table = hintTable();
    // Set before reading, so a missing or malformed file leaves an empty table that is not read
    // again until reloadHintTable() is called.
    table.loaded = true;
    table.entries = nlohmann::json::array();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        FV_LOG(QStringLiteral("hint layouts not found: %1").arg(path));
        return;
    }
    const std::optional<nlohmann::json> json = FVJSON::jsonObjectFromData(file.readAll());
    if (!json || !json->is_array()) {
        FV_LOG(QStringLiteral("hint layouts are not a JSON array: %1").arg(path));
        return;
    }
    table.entries = *json;
}

void loadHintTableIfNeeded()
{
    if (!hintTable().loaded)
        readHintTable(
            ResourceLocator::pathForResource(QStringLiteral("hints_info"), QStringLiteral("json")));
}

// An absent key and a value that is not a string both give a null string, so a faulty layout entry
// does not throw.
QString textOf(const nlohmann::json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return QString();
    return QString::fromStdString(it->get<std::string>());
}

double numberOf(const nlohmann::json &object, const char *key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_number() ? it->get<double>() : 0.0;
}

} // namespace

HintPopupView::HintPopupView(QWidget *parent)
    : QWidget(parent)
{
    loadHintTableIfNeeded();
    m_contentImageView = new QLabel(this);
    m_contentImageView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_contentImageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Without a focus policy the view would not take the keyboard focus by click or Tab, and
    // keyPressEvent() would not run for it.
    setFocusPolicy(Qt::StrongFocus);
}

HintPopupView::~HintPopupView() = default;

bool HintPopupView::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // Placed into its popover without a type set, the view shows hint 0.
    if (event->type() == QEvent::ParentChange && parentWidget() && m_hintPopupType == 0) {
        // Clears first, since each further change of parent would otherwise stack another set of
        // fields on the same spot.
        removeAllTextFields();
        updateHintImageView();
    }
    return handled;
}

void HintPopupView::setHintPopupType(qint32 type)
{
    m_hintPopupType = type;
    removeAllTextFields();
    updateHintImageView();
}

void HintPopupView::updateHintImageView()
{
    const HintTable &table = hintTable();
    // A type outside the table is drawn as an empty object, which creates no text fields.
    if (m_hintPopupType >= 0 && std::size_t(m_hintPopupType) < table.entries.size())
        drawTextAndUpdateSizeFromJsonObject(table.entries[std::size_t(m_hintPopupType)]);
    else
        drawTextAndUpdateSizeFromJsonObject(nlohmann::json::object());
    if (m_hintPopupType < 0 || m_hintPopupType > kLastHintType)
        return;
    const QString name = pictureNameForType(m_hintPopupType);
    const QString path = name.isEmpty() ? QString()
                                        : ResourceLocator::pathForResource(
                                            QStringLiteral("hints/") + name, QStringLiteral("png"));
    // Types without a picture name, such as 12 and 14, get an empty pixmap, which removes the
    // picture of the previous type.
    m_contentImageView->setPixmap(path.isEmpty() ? QPixmap() : QPixmap(path));
    // Has to follow the drawing step above, which resizes the view; lowering the label then keeps
    // the picture beneath the text fields.
    m_contentImageView->setGeometry(rect());
    m_contentImageView->lower();
}

void HintPopupView::drawTextAndUpdateSizeFromJsonObject(const nlohmann::json &entry)
{
    // An entry that is not an object shrinks the view to nothing and adds no text.
    if (!entry.is_object()) {
        resize(0, 0);
        return;
    }
    resize(GeometryText::sizeFromString(textOf(entry, "hint_size")).toSize());
    const auto items = entry.find("hints_text");
    if (items == entry.end() || !items->is_array())
        return;
    for (const nlohmann::json &item : *items) {
        if (!item.is_object())
            continue;
        QString text = LocalizedStrings::text(textOf(item, "localized_key"));
        if (m_hintPopupType == kFilteringModeHintType) {
            const auto &provider = hintTable().filteringModeText;
            // Calling arg() on a text without a place marker makes Qt print a warning, hence the
            // test. With no provider set the marker is replaced by nothing.
            if (text.contains(QLatin1String("%1")))
                text = text.arg(provider ? provider() : QString());
        }
        const std::optional<QFont> font =
            fontForTextStyling(qint32(numberOf(item, "font_type")), numberOf(item, "font_size"));
        const auto color = item.find("color");
        const QColor textColor = ColorHex::colorFromHexadecimalValue(
            color != item.end() && color->is_string() ? textOf(item, "color") : QString());
        createdTextfieldWithText(
            text, font, textColor, GeometryText::rectFromString(textOf(item, "frame")),
            createParagraphStyleWithLineSpacing(numberOf(item, "line_spacing"),
                                                int(numberOf(item, "text_alignment"))));
    }
}

// Deletes at once instead of deferring, so textFields() no longer lists the old fields when new
// ones are made. The loop runs over a copied list, and fields with another tag stay.
void HintPopupView::removeAllTextFields()
{
    const QList<HintTextField *> fields = textFields();
    for (HintTextField *field : fields) {
        if (field->tag() == HintTextField::kRemovableTag)
            delete field;
    }
}

HintTextField *HintPopupView::createdTextfieldWithText(const QString &text,
                                                       const std::optional<QFont> &font,
                                                       const QColor &color, const QRectF &frame,
                                                       const HintParagraphStyle &paragraphStyle)
{
    const QFont fieldFont = font.value_or(this->font());
    const double height = calculateTextHeight(text, fieldFont, paragraphStyle, frame.width());
    auto *field = new HintTextField(text, fieldFont, color, paragraphStyle, this);
    // The frame's height shifts the field down instead of limiting it. A frame with y 20 and
    // height 30, holding text 16 high, gives a field at y 50 that is 24 high.
    field->setGeometry(
        QRectF(frame.x(), frame.y() + frame.height(), frame.width(), 1.5 * height).toRect());
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    field->show();
    return field;
}

// Type 0 is regular and 1 to 3 are bold. Any other type gives no font, and the callers then fall
// back to the view's own. A layout item without a font type reads as 0.
std::optional<QFont> HintPopupView::fontForTextStyling(qint32 fontType, double fontSize)
{
    if (fontType < 0 || fontType > 3)
        return std::nullopt;
    QFont font(QStringLiteral("Lucida Grande"));
    // The layouts are in points of 1/72 inch as the platform draws them: one logical pixel.
    font.setPixelSize(qMax(1, qRound(fontSize)));
    font.setBold(fontType != 0);
    return font;
}

HintParagraphStyle HintPopupView::createParagraphStyleWithLineSpacing(double lineSpacing,
                                                                      int alignment)
{
    // The layout's numbers are not Qt's flag values: 1 means right here but is Qt::AlignLeft in
    // Qt, so a plain cast would misplace the text. A missing number reads as 0 and gives left.
    Qt::Alignment qtAlignment = Qt::AlignLeft;
    switch (alignment) {
    case 1:
        qtAlignment = Qt::AlignRight;
        break;
    case 2:
        qtAlignment = Qt::AlignHCenter;
        break;
    case 3:
        qtAlignment = Qt::AlignJustify;
        break;
    default:
        qtAlignment = Qt::AlignLeft;
        break;
    }
    return HintParagraphStyle{.lineSpacing = lineSpacing, .alignment = qtAlignment};
}

double HintPopupView::calculateTextHeight(const QString &text, const std::optional<QFont> &font,
                                          const HintParagraphStyle &paragraph,
                                          double maxWidth) const
{
    return HintTextField::textHeight(text, font.value_or(this->font()), paragraph, maxWidth);
}

QString HintPopupView::pictureNameForType(qint32 type)
{
    // Indexed by type up to kLastHintType, so the list must grow together with that constant.
    static const char *const names[] = {
        "preferences_hint_timelineNumbersHelp",
        "cv_guides_hint",
        "gaps_hint",
        "image_filtering_hint",
        "layout_switch_hint",
        "spread_background_hint",
        "spread_dragging_hint",
        "spread_navigation_hint",
        "timeline_cuts_hint",
        "full_spread_hint",
        "non_full_spread_hint",
        "hint_new_project_dimensions",
        "",
        "relink_files_hint",
        "",
        "template_with_backgound_image_hint",
    };
    if (type < 0 || type > kLastHintType)
        return QString();
    return QString::fromLatin1(names[type]);
}

QList<HintTextField *> HintPopupView::textFields() const
{
    return findChildren<HintTextField *>(QString(), Qt::FindDirectChildrenOnly);
}

// The provider is asked while the fields are built, so a hint already on screen keeps its text
// until its type is set again.
void HintPopupView::setFilteringModeHintTextProvider(std::function<QString()> provider)
{
    hintTable().filteringModeText = std::move(provider);
}

// Replaces the shared table for all views; those already drawn change when they are next rebuilt.
void HintPopupView::reloadHintTable(const QString &path)
{
    readHintTable(path);
}

qsizetype HintPopupView::hintTableCount()
{
    loadHintTableIfNeeded();
    return qsizetype(hintTable().entries.size());
}

void HintPopupView::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    Q_EMIT mousePressed();
}

void HintPopupView::keyPressEvent(QKeyEvent *event)
{
    QWidget::keyPressEvent(event);
    // The base class runs first and ignores keys it does not use, so a directly connected slot has
    // the last word on accepting the event. The pointer is valid only during the emit, which rules
    // out queued connections.
    Q_EMIT keyPressed(event);
}
