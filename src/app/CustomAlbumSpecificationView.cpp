/*
 * Lets the user choose, edit, save and delete album size presets, and builds an album
 * specification from a preset that passes the checks. Typed text goes through numberOfField into
 * the selected preset, then validateInputDataAndShowAlert either fills m_detailSpecification or
 * corrects the preset and its fields. Lengths are stored in the preset's own unit but checked in
 * pixels, so unit and resolution decide what is valid. The selected index, the units popup and
 * m_typedLengths must describe the same preset, hence the fixed order of steps in the handlers.
 * customInit must run before use: it loads the presets and creates the name prompt and popover.
 */
#include "CustomAlbumSpecificationView.h"
#include "AppText_p.h"

#include <album/AlbumProductDefinition.h>
#include <album/AlbumSpecifications.h>
#include <ui/controls/AddItemWithNameWindowController.h>
#include <ui/controls/Popover.h>

#include <foundation/AlertService.h>
#include <foundation/BrandedUrlManager.h>
#include <foundation/LocalizedStrings.h>
#include <foundation/Utilities+Alerts.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// A key the preset lacks reads as 0, so an absent length behaves like a length of zero.
double valueOf(const QVariantMap &preset, const char *name)
{
    return preset.value(key(name)).toDouble();
}

/// Halves away from zero, as the page's whole pixels are made.
double roundHalfAway(double value)
{
    return std::round(value);
}

// The symbols match the entries of the units popup. A unit number other than inches or centimetres
// counts as pixels, as it does in pixelFactor and decimalsOfUnit.
QString symbolOfUnit(qint64 unit)
{
    switch (unit) {
    case CustomAlbumSpecificationView::Inches:
        return QStringLiteral("in");
    case CustomAlbumSpecificationView::Centimetres:
        return QStringLiteral("cm");
    default:
        return QStringLiteral("px");
    }
}

/// "###0.###": up to three decimals, no trailing zeros.
QString numberText(double value)
{
    QString text = QString::number(value, 'f', 3);
    // Zeros may be dropped only behind a decimal point: 8.500 becomes 8.5 and 12.000 becomes 12,
    // while the zeros of 100 have to stay.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A tiny negative value such as -0.0001 is rounded to -0.000 and trimmed to -0, which would
    // look odd in a field.
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

QString sizeText(double width, double height)
{
    return AlbumSpecification::sizeText(QSizeF(width, height));
}

QString presetModifiedMarker()
{
    return localized("PresetModifiedText");
}

// The size limits are in pixels and apply to the whole spread, not to one page. What they mean in
// inches or centimetres depends on the resolution: 512 pixels are about 1.71 inches at 300 dpi.
constexpr double kMinimumHeight = 512;
constexpr double kMaximumHeight = 15000;
constexpr double kMinimumWidth = 768;
constexpr double kMaximumWidth = 20000;
constexpr qint64 kMinimumDpi = 50;

} // namespace

// Rounds in float precision to three decimals, the number that numberText shows: 30.4804 becomes
// 30.48. convertUnitsForPreset uses it for inches and centimetres; pixels are rounded to whole
// numbers instead.
float CustomAlbumSpecificationView::round3decimal(double value)
{
    return std::round(float(value) * 1000.0f) / 1000.0f;
}

// This precision serves the limits and the values moved to a limit. A typed number inside its
// range is not rounded to it, so 8.125 inches may stay.
int CustomAlbumSpecificationView::decimalsOfUnit(qint64 unit)
{
    // What a person reads and types in each unit: hundredths of an inch, millimetres, pixels.
    switch (unit) {
    case Inches:
        return 2;
    case Centimetres:
        return 1;
    default:
        return 0;
    }
}

double CustomAlbumSpecificationView::floorToDecimals(double value, int decimals)
{
    // The slack keeps 2.56 (255.99999... hundredths in binary) at 2.56.
    const double scale = std::pow(10.0, decimals);
    return std::floor(value * scale + 1e-9) / scale;
}

// The counterpart of floorToDecimals for lower limits: 1.70667 with two decimals becomes 1.71, so
// the result does not fall below the limit. The slack is subtracted here, so that a product a hair
// above a whole number is not pushed up a full step.
double CustomAlbumSpecificationView::ceilToDecimals(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::ceil(value * scale - 1e-9) / scale;
}

// Takes the value and its limits in pixels and returns a length in the preset's unit, where k is
// units per pixel. At 300 dpi in inches, 400 pixels against a minimum of 512 give 1.71. A value
// inside the range is converted but not rounded.
double CustomAlbumSpecificationView::clamp(double pixels, double low, double high, double k,
                                           int decimals)
{
    // A value brought into range lands on a number of the unit's precision that is itself
    // inside the range.
    if (pixels < low)
        return ceilToDecimals(low * k, decimals);
    if (pixels > high)
        return floorToDecimals(high * k, decimals);
    return pixels * k;
}

// Pixels per unit: 300 for inches at 300 dpi, about 118.11 for centimetres, and 1 for pixels
// whatever the resolution. A resolution of 0 gives 0 for inches and centimetres, so callers that
// divide by the factor must rule that out first.
double CustomAlbumSpecificationView::pixelFactor(qint64 unit, qint64 dpi)
{
    switch (unit) {
    case Inches:
        return double(dpi);
    case Centimetres:
        return double(float(dpi) / 2.54f);
    default:
        return 1.0;
    }
}

// Builds the widgets and connects them, but loads no preset. The Save handler uses the name prompt
// and the popover, which customInit creates later.
CustomAlbumSpecificationView::CustomAlbumSpecificationView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CustomAlbumSpecificationView"));
    auto *layout = new QVBoxLayout(this);

    auto *presetsRow = new QHBoxLayout;
    presetsRow->addWidget(new QLabel(localized("CustomPresetLabel"), this));
    m_presetsPopUp = new QComboBox(this);
    m_presetsPopUp->setMinimumWidth(260);
    presetsRow->addWidget(m_presetsPopUp, 1);
    m_saveButton = new QPushButton(localized("CustomPresetSaveButton"), this);
    m_deleteButton = new QPushButton(localized("CustomPresetDeleteButton"), this);
    presetsRow->addWidget(m_saveButton);
    presetsRow->addWidget(m_deleteButton);
    layout->addLayout(presetsRow);

    const auto makeField = [this](const char *name) {
        auto *field = new QLineEdit(this);
        field->setObjectName(QString::fromLatin1(name));
        field->setAlignment(Qt::AlignRight);
        field->setMinimumWidth(110);
        // editingFinished comes on Return and also when the field loses the focus, so a typed
        // value is taken over either way.
        connect(field, &QLineEdit::editingFinished, this,
                [this, field] { textFieldEnterPressed(field); });
        // Starting to type lets the wizard's OK be pressed again.
        connect(field, &QLineEdit::textEdited, this, [this] {
            // textEdited is sent for the user's typing and not for setText, so values written by
            // this class do not pass through here. The button may be absent.
            if (m_okButton)
                m_okButton->setEnabled(true);
        });
        return field;
    };
    m_spreadWidthTextField = makeField("spreadWidthTextField");
    m_spreadHeightTextField = makeField("spreadHeightTextField");
    m_dpiTextField = makeField("dpiTextField");
    m_bleedLRTextField = makeField("bleedLRTextField");
    m_bleedTBTextField = makeField("bleedTBTextField");
    m_bleedInsideTextField = makeField("bleedInsideTextField");
    m_safeZoneLRTextField = makeField("safeZoneLRTextField");
    m_safeZoneTBTextField = makeField("safeZoneTBTextField");
    m_safeZoneInsideTextField = makeField("safeZoneInsideTextField");

    auto *sizeBox = new QGroupBox(localized("CustomSpreadSizeBox"), this);
    auto *sizeGrid = new QGridLayout(sizeBox);
    m_unitsPopUp = new QComboBox(sizeBox);
    // The index of an entry is used directly as the unit number in the preset, so the order here
    // must match the unit constants of the class.
    m_unitsPopUp->addItems({QStringLiteral("in"), QStringLiteral("cm"), QStringLiteral("px")});
    sizeGrid->addWidget(new QLabel(localized("CustomSpreadWidth"), sizeBox), 0, 0, Qt::AlignRight);
    sizeGrid->addWidget(m_spreadWidthTextField, 0, 1);
    sizeGrid->addWidget(new QLabel(localized("CustomSpreadHeight"), sizeBox), 0, 2, Qt::AlignRight);
    sizeGrid->addWidget(m_spreadHeightTextField, 0, 3);
    sizeGrid->addWidget(new QLabel(localized("CustomUnits"), sizeBox), 1, 0, Qt::AlignRight);
    sizeGrid->addWidget(m_unitsPopUp, 1, 1);
    sizeGrid->addWidget(new QLabel(localized("CustomResolution"), sizeBox), 1, 2, Qt::AlignRight);
    sizeGrid->addWidget(m_dpiTextField, 1, 3);
    layout->addWidget(sizeBox);

    auto *marginsBox = new QGroupBox(localized("CustomBleedAndSafeZoneBox"), this);
    auto *grid = new QGridLayout(marginsBox);
    grid->addWidget(new QLabel(localized("CustomLeftRight"), marginsBox), 0, 1, Qt::AlignHCenter);
    grid->addWidget(new QLabel(localized("CustomTopBottom"), marginsBox), 0, 2, Qt::AlignHCenter);
    grid->addWidget(new QLabel(localized("CustomFold"), marginsBox), 0, 3, Qt::AlignHCenter);
    grid->addWidget(new QLabel(localized("CustomBleed"), marginsBox), 1, 0, Qt::AlignRight);
    grid->addWidget(m_bleedLRTextField, 1, 1);
    grid->addWidget(m_bleedTBTextField, 1, 2);
    grid->addWidget(m_bleedInsideTextField, 1, 3);
    grid->addWidget(new QLabel(localized("CustomSafeZone"), marginsBox), 2, 0, Qt::AlignRight);
    grid->addWidget(m_safeZoneLRTextField, 2, 1);
    grid->addWidget(m_safeZoneTBTextField, 2, 2);
    grid->addWidget(m_safeZoneInsideTextField, 2, 3);
    auto *trimHelp = new QToolButton(marginsBox);
    trimHelp->setText(QStringLiteral("?"));
    grid->addWidget(trimHelp, 1, 4);
    layout->addWidget(marginsBox);

    auto *spreadsRow = new QGridLayout;
    // The index of the chosen entry is stored in the preset as the spread type. Reordering the two
    // texts would change the meaning of saved presets.
    const QStringList spreadTypes{localized("CustomSpreadTypeSpread"),
                                  localized("CustomSpreadTypePage")};
    m_firstSpreadTypePopUp = new QComboBox(this);
    m_firstSpreadTypePopUp->addItems(spreadTypes);
    m_lastSpreadTypePopUp = new QComboBox(this);
    m_lastSpreadTypePopUp->addItems(spreadTypes);
    spreadsRow->addWidget(new QLabel(localized("CustomFirstSpread"), this), 0, 0, Qt::AlignRight);
    spreadsRow->addWidget(m_firstSpreadTypePopUp, 0, 1);
    spreadsRow->addWidget(new QLabel(localized("CustomLastSpread"), this), 0, 2, Qt::AlignRight);
    spreadsRow->addWidget(m_lastSpreadTypePopUp, 0, 3);
    m_fullSpreadSupCheckBox = new QCheckBox(localized("CustomFullSpreadSupport"), this);
    spreadsRow->addWidget(m_fullSpreadSupCheckBox, 1, 1, 1, 3);
    layout->addLayout(spreadsRow);
    layout->addStretch();

    // QComboBox sends activated only for a choice by the user. That lets writeFields and
    // fillPresetsPopUp set the index without starting these handlers again.
    connect(m_presetsPopUp, &QComboBox::activated, this, [this] { selectPresetsPopUpButton(); });
    connect(m_unitsPopUp, &QComboBox::activated, this, [this] { selectUnitsPopUpButton(); });
    connect(m_firstSpreadTypePopUp, &QComboBox::activated, this, [this](int index) {
        selectedPreset().insert(key("firstSpreadType"), qint64(index));
        updateContent();
    });
    connect(m_lastSpreadTypePopUp, &QComboBox::activated, this, [this](int index) {
        selectedPreset().insert(key("lastSpreadType"), qint64(index));
        updateContent();
    });
    // Unlike activated, toggled is also sent when writeFields calls setChecked. The flag keeps
    // that from being treated as a change by the user.
    connect(m_fullSpreadSupCheckBox, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_writingFields)
            selectedPreset().insert(key("fullSpreadSupport"), on);
    });
    connect(m_saveButton, &QPushButton::clicked, this, [this] { savePresetButton(); });
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { deletePresetButton(); });
    connect(trimHelp, &QToolButton::clicked, this, [] {
        // Scheme and host come from the online address; the path is replaced and a query it may
        // carry is dropped.
        QUrl url = BrandedUrlManager::onlineURL();
        url.setPath(QStringLiteral("/article/349-trim-in-folvara"));
        url.setQuery(QString());
        Utilities::openURLInBrowser(url);
    });
}

CustomAlbumSpecificationView::~CustomAlbumSpecificationView() = default;

// Ties each length field to its key in the preset, so that the loops elsewhere treat the eight
// lengths alike. The resolution is left out because it is not a length and is not converted with
// the unit. convertUnitsForPreset pairs results with this list by position, so the order must be
// the same on each call.
QList<CustomAlbumSpecificationView::LengthField> CustomAlbumSpecificationView::lengthFields() const
{
    return {
        {m_spreadWidthTextField, "spreadWidth"},   {m_spreadHeightTextField, "spreadHeight"},
        {m_bleedLRTextField, "bleedWidth"},        {m_bleedTBTextField, "bleedHeight"},
        {m_bleedInsideTextField, "insideBleed"},   {m_safeZoneLRTextField, "safeZoneWidth"},
        {m_safeZoneTBTextField, "safeZoneHeight"}, {m_safeZoneInsideTextField, "insideSafeZone"}};
}

// Read from the popup and not from the preset. The popup must therefore already stand on the
// preset's unit when lengthText or writeFields is called.
QString CustomAlbumSpecificationView::unitSymbol() const
{
    return m_unitsPopUp->currentText();
}

// Always yields a preset: an empty list gets the default one, and an index out of range is moved
// to the nearest end. The reference points into m_presets, so do not keep it across adding or
// removing entries.
QVariantMap &CustomAlbumSpecificationView::selectedPreset()
{
    if (m_presets.isEmpty())
        m_presets.append(AlbumSpecifications::defaultPreset());
    m_selected = std::clamp(m_selected, 0, int(m_presets.size()) - 1);
    return m_presets[m_selected];
}

void CustomAlbumSpecificationView::customInit()
{
    m_addItemWindow = std::make_unique<AddItemWithNameWindowController>();
    m_addItemWindow->setDelegate(this);
    m_addItemWindow->setWindowMode(1);
    m_addItemWindow->setPlaceholder(localized("PresetName"));
    m_popover = new Popover(this);
    m_popover->setAnimates(true);

    m_presets.clear();
    if (m_albumSpecifications) {
        for (const QVariantMap &preset : m_albumSpecifications->getCustomPresets())
            m_presets.append(preset);
    }
    std::stable_sort(m_presets.begin(), m_presets.end(),
                     [](const QVariantMap &a, const QVariantMap &b) {
                         return a.value(key("creationDate")).toString()
                                < b.value(key("creationDate")).toString();
                     });
    if (m_presets.isEmpty())
        m_presets.append(AlbumSpecifications::defaultPreset());
    // Position 0 has a special role in this class: choosing it resets it to the default values,
    // updateContent does not mark it as modified, and it cannot be deleted.
    m_selected = 0;
    fillPresetsPopUp();
    m_deleteButton->setEnabled(false);
    m_selectedUnit = 0;
    // The popup has to be set before writeFields, which takes the unit symbol from it.
    m_unitsPopUp->setCurrentIndex(int(selectedPreset().value(key("unit")).toLongLong()));
    m_selectedUnit = m_unitsPopUp->currentIndex();
    m_fullSpreadSupCheckBox->setToolTip(localized("NewProjectWindowIncludeFullSpreadTemplates"));
    writeFields();
    takeTypedLengthsFromPreset();
    updateSaveAndDeleteButtonStatus();
}

// Rebuilds the popup from m_presets and puts it back on m_selected. Clearing and refilling moves
// the current index several times; the blocker hides those steps from listeners.
void CustomAlbumSpecificationView::fillPresetsPopUp()
{
    const QSignalBlocker blocker(m_presetsPopUp);
    m_presetsPopUp->clear();
    for (const QVariantMap &preset : m_presets)
        m_presetsPopUp->addItem(preset.value(key("name")).toString());
    m_presetsPopUp->setCurrentIndex(m_selected);
}

// Gives texts such as "8.5 in". numberOfField strips the symbol again, so a field can be read back
// as it stands.
QString CustomAlbumSpecificationView::lengthText(double value) const
{
    return QStringLiteral("%1 %2").arg(numberText(value), unitSymbol());
}

// Shows the selected preset in the controls without changing it. The flag is up meanwhile, so that
// neither the check box nor a field that ends its editing writes back a half-filled form.
void CustomAlbumSpecificationView::writeFields()
{
    m_writingFields = true;
    const QVariantMap &preset = selectedPreset();
    for (const LengthField &length : lengthFields())
        length.field->setText(lengthText(valueOf(preset, length.key)));
    // A fraction in the resolution is cut off and not rounded: 299.9 is shown as 299.
    m_dpiTextField->setText(QString::number(qint64(valueOf(preset, "dpi"))));
    m_firstSpreadTypePopUp->setCurrentIndex(int(preset.value(key("firstSpreadType")).toLongLong()));
    m_lastSpreadTypePopUp->setCurrentIndex(int(preset.value(key("lastSpreadType")).toLongLong()));
    m_fullSpreadSupCheckBox->setChecked(preset.value(key("fullSpreadSupport")).toBool());
    m_writingFields = false;
}

// Returns the number in a field, or nothing when the text is not a finite number. A unit symbol at
// the end is removed but not converted: "20 cm" typed while the popup shows inches is read as 20
// inches.
std::optional<double> CustomAlbumSpecificationView::numberOfField(const QLineEdit *field)
{
    static const QRegularExpression unitSuffix(QStringLiteral("\\s*(in|cm|px)\\s*$"));
    QString text = field->text().trimmed();
    text.remove(unitSuffix);
    bool ok = false;
    // The C locale is tried first, so a decimal point works in whatever language the user has set.
    // The user's own locale then gets a turn at texts such as "8,5".
    double value = QLocale::c().toDouble(text, &ok);
    if (!ok)
        value = QLocale().toDouble(text, &ok);
    // The conversion can accept words such as "inf" and "nan", which would spoil the arithmetic
    // later on.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The one place where a single value is set in both the field and the preset, used for typed
// values as well as corrected ones. A length is also recorded in m_typedLengths with its unit, and
// becomes the starting point for later conversions. The value is narrowed to float first, so field
// and preset are written from the same number.
void CustomAlbumSpecificationView::updateTextFieldAndModal(QLineEdit *field, double value)
{
    const float stored = float(value);
    QVariantMap &preset = selectedPreset();
    if (field == m_dpiTextField) {
        field->setText(QString::number(qint64(stored)));
        preset.insert(key("dpi"), double(qint64(stored)));
        // The lengths keep what they show in the current unit; a later change of unit converts
        // them at the new resolution.
        takeTypedLengthsFromPreset();
        return;
    }
    field->setText(lengthText(stored));
    const qint64 unit = preset.value(key("unit")).toLongLong();
    for (const LengthField &length : lengthFields()) {
        if (length.field != field)
            continue;
        preset.insert(key(length.key), double(stored));
        m_typedLengths.insert(key(length.key), TypedLength{.value = double(stored), .unit = unit});
    }
}

// Makes the preset's present lengths the source for later unit conversions. It must run whenever
// another preset is selected; otherwise convertUnitsForPreset would go on converting the lengths
// of the previous one.
void CustomAlbumSpecificationView::takeTypedLengthsFromPreset()
{
    const QVariantMap &preset = selectedPreset();
    const qint64 unit = preset.value(key("unit")).toLongLong();
    m_typedLengths.clear();
    for (const LengthField &length : lengthFields())
        m_typedLengths.insert(key(length.key),
                              TypedLength{.value = valueOf(preset, length.key), .unit = unit});
}

// Converts by way of pixels: 2.54 cm at 300 dpi are 300 pixels and so 1 inch. Between inches and
// centimetres the resolution cancels out; it matters only when pixels are on one side.
double CustomAlbumSpecificationView::convertLength(double value, qint64 from, qint64 to,
                                                   double dpi)
{
    if (from == to)
        return value;
    // Through pixels, in double precision: a length converts the same way every time.
    const auto pixelsPerUnit = [dpi](qint64 unit) {
        switch (unit) {
        case Inches:
            return dpi;
        case Centimetres:
            return dpi / 2.54;
        default:
            return 1.0;
        }
    };
    const double perTarget = pixelsPerUnit(to);
    // A resolution of 0 makes the divisor 0 for inches and centimetres; the result is then 0
    // instead of a division by zero.
    return perTarget > 0 ? value * pixelsPerUnit(from) / perTarget : 0.0;
}

// Takes over a field once its editing ends: reads the number, stores it if the text has changed,
// and has the whole form checked. Text that is not a number is replaced by the stored value.
void CustomAlbumSpecificationView::textFieldEnterPressed(QLineEdit *field)
{
    // The alert takes the focus from the field, which ends its editing once more.
    if (m_writingFields || m_handlingField)
        return;
    m_handlingField = true;
    const QVariantMap &preset = selectedPreset();
    // The preset still holds the old value here, so this is the text to restore after a typo and
    // to compare with for a change. A stored 8.46667 shows as "8.467 in"; without the comparison,
    // just leaving the field would store 8.467.
    QString shown = field == m_dpiTextField ? QString::number(qint64(valueOf(preset, "dpi")))
                                            : QString();
    for (const LengthField &length : lengthFields()) {
        if (length.field == field)
            shown = lengthText(valueOf(preset, length.key));
    }
    const std::optional<double> number = numberOfField(field);
    if (!number) {
        // One alert, and the value typed before stays: a typo is no request for the minimum.
        showAlertWithText(localized("ErrorInvalidNumberValues"), QString());
        m_writingFields = true;
        field->setText(shown);
        m_writingFields = false;
        m_handlingField = false;
        return;
    }
    // Leaving a field unchanged types nothing: its value stays as exact as it was.
    if (field->text().trimmed() != shown)
        updateTextFieldAndModal(field, *number);
    // The check runs even for an unchanged field. Passing the field along limits the alert to
    // faults that involve it, so the user is not interrupted about a field not yet reached.
    updateContent(field);
    m_handlingField = false;
}

void CustomAlbumSpecificationView::showAlertWithText(const QString &message,
                                                     const QString &informativeText)
{
    if (message.isEmpty())
        return;
    AlertWithHelp::alertWithMessageText(message, {localized("OkPopupAlertButton")},
                                        QStringLiteral("error_new_project_invalid_input"),
                                        informativeText)
        .runModal();
    // The delegate is told after the alert has run, and not at all when there was no message to
    // show.
    if (m_delegate)
        m_delegate->notValidParameterWarningMessageWasShown();
}

// Builds the text that names the permitted range in the user's unit. For the height at 300 dpi in
// inches, 512 to 15000 pixels become 1.71 to 50. Rounding the lower limit up and the upper one
// down keeps both numbers acceptable when typed in.
QString CustomAlbumSpecificationView::rangeWarning(const char *formatKey, double lowPixels,
                                                   double highPixels, double factor, qint64 unit)
{
    // Limits a user can type: the nearest numbers of the unit's precision inside the range.
    const int decimals = decimalsOfUnit(unit);
    const double low = ceilToDecimals(lowPixels / factor, decimals);
    const double high = floorToDecimals(highPixels / factor, decimals);
    const QString symbol = symbolOfUnit(unit);
    const QLocale locale;
    // The text takes four values in this order: lower limit, symbol, upper limit, symbol. The 'g'
    // format leaves out trailing zeros, so 50 does not appear as 50.00.
    return localized(formatKey).arg(locale.toString(low, 'g', 12), symbol,
                                    locale.toString(high, 'g', 12), symbol);
}

// Checks the selected preset in whole pixels. If it passes, m_detailSpecification is rebuilt; if
// not, the preset and its fields are corrected and the first failing group is reported. The result
// describes the values as they were on entry, so after a correction it is still false, and another
// call is needed to check the corrected values.
bool CustomAlbumSpecificationView::validateInputDataAndShowAlert(bool showAlert, QWidget *sender)
{
    QVariantMap &preset = selectedPreset();
    qint64 dpi = qint64(valueOf(preset, "dpi"));
    const bool dpiValid = dpi >= kMinimumDpi;
    // The remaining checks go on with the minimum resolution, which keeps the pixel factor above
    // zero. The preset itself is corrected further down.
    if (!dpiValid)
        dpi = kMinimumDpi;
    const qint64 unit = preset.value(key("unit")).toLongLong();
    const double factor = pixelFactor(unit, dpi);
    const QString symbol = symbolOfUnit(unit);
    const auto px = [&](const char *name) { return roundHalfAway(valueOf(preset, name) * factor); };
    const double W = px("spreadWidth");
    const double H = px("spreadHeight");
    const double BL = px("bleedWidth");
    const double BT = px("bleedHeight");
    const double BI = px("insideBleed");
    const double SL = px("safeZoneWidth");
    const double ST = px("safeZoneHeight");
    const double SI = px("insideSafeZone");

    // The width of one page is half the spread, cut to whole pixels: 5101 gives 2550. Orientation
    // is judged by the page, so a spread of 6000 by 3000 pixels counts as square.
    const double P = std::trunc(W / 2.0);
    const QString orientation = P > H    ? QStringLiteral("h")
                                : P == H ? QStringLiteral("s")
                                         : QStringLiteral("v");

    const bool heightValid = H >= kMinimumHeight && H <= kMaximumHeight;
    const bool widthValid = W >= kMinimumWidth && W <= kMaximumWidth;
    // Bleed may take up to a tenth of the spread. With 6000 by 3000 pixels that is 600 at the
    // sides and the fold, and 300 at top and bottom.
    const double limitBL = roundHalfAway(0.1 * W);
    const double limitBT = roundHalfAway(0.1 * H);
    const double limitBI = roundHalfAway(0.1 * W);
    const bool bleedValid =
        BL >= 0 && BT >= 0 && BI >= 0 && BL <= limitBL && BT <= limitBT && BI <= limitBI;
    // A safe zone may take up to a quarter of the page, not of the spread: 6000 pixels of spread
    // width allow 750. The fold uses the same limit as the sides.
    const double QW = roundHalfAway(W / 2.0 * 0.25);
    const double QH = roundHalfAway(0.25 * H);
    // Zero means that no safe zone is wanted and passes with whatever bleed is set. Otherwise the
    // zone must reach at least as far in as the bleed on the same edge.
    const auto notSmaller = [](double zone, double bleed) { return zone == 0 || zone >= bleed; };
    const bool leftNotSmaller = notSmaller(SL, BL);
    const bool topNotSmaller = notSmaller(ST, BT);
    const bool foldNotSmaller = notSmaller(SI, BI);
    const bool sizeValid = SL >= 0 && ST >= 0 && SL <= QW && ST <= QH;
    const bool foldValid = SI >= 0 && SI <= QW;

    const bool valid = dpiValid && heightValid && widthValid && bleedValid && sizeValid && foldValid
                       && leftNotSmaller && topNotSmaller && foldNotSmaller;
    if (valid) {
        // Pixels times this factor are inches, whichever unit the user works in: 25.4 cm at 300
        // dpi are 3000 pixels and so about 10 inches. The entries whose names begin with
        // "original" keep the numbers in the user's unit instead.
        const double r = double(1.0f / float(dpi));
        const double typedWidth = valueOf(preset, "spreadWidth");
        const double typedHeight = valueOf(preset, "spreadHeight");
        const QString name = preset.value(key("name")).toString();
        const bool modified = preset.value(key("modified")).toBool();
        QVariantMap spec;
        // The album size is that of one page, hence half the spread width. The output size further
        // down has the full width.
        spec.insert(key("album_size"), sizeText(W / 2 * r, H * r));
        spec.insert(key("original_album_size"), sizeText(typedWidth / 2, typedHeight));
        spec.insert(key("bleed_size"), sizeText(BL * r, BT * r));
        spec.insert(key("original_bleed_size"),
                    sizeText(valueOf(preset, "bleedWidth"), valueOf(preset, "bleedHeight")));
        spec.insert(key("single_page_inside_bleed_width"), double(float(BI * r)));
        spec.insert(key("original_single_page_inside_bleed_width"), valueOf(preset, "insideBleed"));
        spec.insert(key("double_page_inside_bleed_width"), double(float(BI * r)));
        spec.insert(key("original_double_page_inside_bleed_width"), valueOf(preset, "insideBleed"));
        spec.insert(key("dpi"), QString::number(dpi));
        spec.insert(key("output_size"), sizeText(W * r, H * r));
        spec.insert(key("original_output_size"), sizeText(typedWidth, typedHeight));
        const qint64 first = preset.value(key("firstSpreadType")).toLongLong();
        spec.insert(key("first_spread_type"), first);
        spec.insert(key("stored_first_spread_type"), first);
        // This entry is 0 whatever the user chose; the choice is kept under the stored key. The
        // first spread type is written to both of its keys.
        spec.insert(key("last_spread_type"), qint64(0));
        spec.insert(key("stored_last_spread_type"),
                    preset.value(key("lastSpreadType")).toLongLong());
        spec.insert(key("unit_primary"), symbol);
        spec.insert(key("full_spread_supported"), preset.value(key("fullSpreadSupport")));
        spec.insert(key("safe_zone_size"), sizeText(SL * r, ST * r));
        spec.insert(key("original_safe_zone_size"),
                    sizeText(valueOf(preset, "safeZoneWidth"), valueOf(preset, "safeZoneHeight")));
        spec.insert(key("safe_zone_gutter"), double(float(SI * r)));
        spec.insert(key("original_safe_zone_gutter"), valueOf(preset, "insideSafeZone"));
        // Null: a changed or default preset names no saved preset.
        spec.insert(key("custom_preset_name"), modified || name == localized("DefaultPresetName")
                                                   ? QVariant()
                                                   : QVariant(name));
        spec.insert(key("custom_preset_full_name"), name);
        spec.insert(key("orientation"), orientation);
        // Replaced only after a passed check. After a failed one the previous specification stays,
        // and outputSize goes on reporting it.
        m_detailSpecification = spec;
    } else {
        QString message;
        QString informative;
        // Collects the fields involved in the reported fault, so that an alert can be held back
        // when the user has just left a different one.
        QList<QWidget *> atFault;
        if (!dpiValid) {
            message = localized("ErrorInvalidDpi");
            atFault = {m_dpiTextField};
        } else if (!heightValid) {
            message = localized("ErrorInvalidOutputDimensions");
            informative = rangeWarning("ErrorInvalidHeightDimensionsInformativeText",
                                       kMinimumHeight, kMaximumHeight, factor, unit);
            atFault = {m_spreadHeightTextField};
        } else if (!widthValid) {
            message = localized("ErrorInvalidOutputDimensions");
            informative = rangeWarning("ErrorInvalidWidthDimensionsInformativeText", kMinimumWidth,
                                       kMaximumWidth, factor, unit);
            atFault = {m_spreadWidthTextField};
        } else if (!bleedValid) {
            message = localized("ErrorInvalidBleedSize");
            if (BL > limitBL)
                atFault.append(m_bleedLRTextField);
            if (BT > limitBT)
                atFault.append(m_bleedTBTextField);
            if (BI > limitBI)
                atFault.append(m_bleedInsideTextField);
        } else {
            if (!sizeValid || !foldValid) {
                message = localized("ErrorInvalidSafeZoneSize");
                // The additional text is given only when a side or top zone is over its upper
                // limit.
                if (SL > QW || ST > QH)
                    informative = localized("ErrorInvalidSafeZoneSizeInformativeText");
            } else {
                message = localized("ErrorInvalidSafeZoneValue");
                informative = localized("ErrorInvalidSafeZoneValueInformativeText");
            }
            // A field is listed for either reason, a zone over its limit or one smaller than its
            // bleed, whichever message was chosen above.
            if (SL > QW || !leftNotSmaller)
                atFault.append(m_safeZoneLRTextField);
            if (ST > QH || !topNotSmaller)
                atFault.append(m_safeZoneTBTextField);
            if (SI > QW || !foldNotSmaller)
                atFault.append(m_safeZoneInsideTextField);
        }
        // The resolution must be corrected before the lengths: normalizing works out its pixel
        // factor from the preset, and with a resolution of 0 in inches or centimetres it would
        // return without doing anything.
        if (!dpiValid)
            updateTextFieldAndModal(m_dpiTextField, double(kMinimumDpi));
        // Correcting comes before the alert, so the fields already show the new values while the
        // message is open.
        normalizeCustomSpecificationParameters();
        if (showAlert && (!sender || atFault.contains(sender)))
            showAlertWithText(message, informative);
    }
    // The button is enabled after a failed check too. The delegate is what learns whether the
    // values passed.
    if (m_okButton)
        m_okButton->setEnabled(true);
    if (m_delegate)
        m_delegate->customAlbumSpecificationsUpdated(valid);
    return valid;
}

// Moves lengths that break a limit back to it, in an order that matters: the spread size first,
// then the bleeds, whose limits come from the size, and last the safe zones, whose limits come
// from size and bleed.
void CustomAlbumSpecificationView::normalizeCustomSpecificationParameters()
{
    QVariantMap &preset = selectedPreset();
    const double f =
        pixelFactor(preset.value(key("unit")).toLongLong(), qint64(valueOf(preset, "dpi")));
    // Written as a negation so that it also catches a factor that is not a number. It protects the
    // division below.
    if (!(f > 0))
        return;
    const double k = 1.0 / f;
    const int decimals = decimalsOfUnit(preset.value(key("unit")).toLongLong());
    double H = valueOf(preset, "spreadHeight") * f;
    if (!(H >= kMinimumHeight && H <= kMaximumHeight)) {
        const double value = clamp(H, kMinimumHeight, kMaximumHeight, k, decimals);
        updateTextFieldAndModal(m_spreadHeightTextField, value);
        // Calculated again from the rounded number the field now holds, so the bleed and safe zone
        // limits fit what the user sees.
        H = value * f;
    }
    double W = valueOf(preset, "spreadWidth") * f;
    if (!(W >= kMinimumWidth && W <= kMaximumWidth)) {
        const double value = clamp(W, kMinimumWidth, kMaximumWidth, k, decimals);
        updateTextFieldAndModal(m_spreadWidthTextField, value);
        W = value * f;
    }
    // Cuts a bleed that is too large and returns it in pixels as the lower limit for the safe zone
    // on the same edge. With a spread 8.35 inches wide at 300 dpi the limit is 250.5 pixels or
    // 0.835 inches, and the field gets 0.83.
    const auto limitBleed = [&](QLineEdit *field, const char *name, double limit) {
        double bleed = valueOf(preset, name) * f;
        if (bleed > limit) {
            bleed = limit;
            updateTextFieldAndModal(field, floorToDecimals(bleed * k, decimals));
        }
        return bleed;
    };
    const double BL = limitBleed(m_bleedLRTextField, "bleedWidth", 0.1 * W);
    const double BT = limitBleed(m_bleedTBTextField, "bleedHeight", 0.1 * H);
    const double BI = limitBleed(m_bleedInsideTextField, "insideBleed", 0.1 * W);
    // A zone of zero stays zero, since it means no safe zone. A positive one is brought between
    // the bleed and a quarter of the page.
    const auto limitZone = [&](QLineEdit *field, const char *name, double low, double high) {
        const double zone = valueOf(preset, name) * f;
        if (zone > 0)
            updateTextFieldAndModal(field, clamp(zone, low, high, k, decimals));
    };
    // The lower limit cannot pass the upper one here: a bleed is at most a tenth of the spread
    // width by now, while a quarter of the page is an eighth of it.
    limitZone(m_safeZoneLRTextField, "safeZoneWidth", BL, W / 2 * 0.25);
    limitZone(m_safeZoneTBTextField, "safeZoneHeight", BT, H * 0.25);
    limitZone(m_safeZoneInsideTextField, "insideSafeZone", BI, W / 2 * 0.25);
}

// Puts a temporary number into the lengths. convertUnitsForPreset overwrites them right
// afterwards, having worked out the new values beforehand.
void CustomAlbumSpecificationView::resetCustomSpecificationParameterForPreset(QVariantMap &preset)
{
    for (const LengthField &length : lengthFields())
        preset.insert(key(length.key), 100000.0);
}

// Brings the lengths of the preset into the unit the popup shows. The popup must already stand on
// the new unit, while m_selectedUnit still names the old one and serves as the unit of a length
// that was not recorded.
void CustomAlbumSpecificationView::convertUnitsForPreset(QVariantMap &preset)
{
    const qint64 from = m_selectedUnit;
    const qint64 to = m_unitsPopUp->currentIndex();
    const double d = valueOf(preset, "dpi");
    // Each length is converted from the value it was given in, not from what the previous unit
    // showed of it: going through the units and back gives the value back.
    QList<double> converted;
    for (const LengthField &length : lengthFields()) {
        const TypedLength typed = m_typedLengths.value(
            key(length.key), TypedLength{.value = valueOf(preset, length.key), .unit = from});
        const double value = convertLength(typed.value, typed.unit, to, d);
        // Pixels become whole numbers, other units keep three decimals. A width typed as 10 inches
        // turns into 25.4 cm, or into 3000 pixels at 300 dpi.
        converted.append(to == Pixels ? roundHalfAway(value) : double(round3decimal(value)));
    }
    resetCustomSpecificationParameterForPreset(preset);
    preset.insert(key("unit"), to);
    const QList<LengthField> fields = lengthFields();
    for (qsizetype i = 0; i < fields.size(); ++i)
        preset.insert(key(fields[i].key), double(float(converted[i])));
    // The fields have to show the converted lengths first; normalizing then rewrites just those it
    // handles.
    writeFields();
    normalizeCustomSpecificationParameters();
}

// Width and height of the whole spread in inches from the last check that passed, or 0 by 0 before
// there was one.
QSizeF CustomAlbumSpecificationView::outputSize() const
{
    if (m_detailSpecification.isEmpty())
        return QSizeF(0, 0);
    return AlbumSpecification::sizeOf(m_detailSpecification.value(key("output_size")));
}

// Compares the page, half the spread width, with the height as the fields show them now, checked
// or not. The result is 2 for a square page, 3 for a wide one and 1 for a tall one: 20 by 10 gives
// 2, 24 by 10 gives 3. Both fields share a unit, so no conversion is needed. Unreadable text
// counts as 0.
qint32 CustomAlbumSpecificationView::libraryOrientation() const
{
    const double width = numberOfField(m_spreadWidthTextField).value_or(0.0);
    const double height = numberOfField(m_spreadHeightTextField).value_or(0.0);
    if (width / 2 == height)
        return 2;
    return width / 2 > height ? 3 : 1;
}

// Compares the selected preset with the stored one of the same name. If there is none, the stored
// values read as 0, and a resolution other than 0 already counts as a change. The index is used
// without a check, so selectedPreset must have brought it into range before.
bool CustomAlbumSpecificationView::isSelectedPresetChanged() const
{
    const QVariantMap &selected = m_presets.at(m_selected);
    QVariantMap stored;
    if (m_albumSpecifications) {
        for (const QVariantMap &preset : m_albumSpecifications->getCustomPresets()) {
            if (preset.value(key("name")) == selected.value(key("name"))) {
                stored = preset;
                break;
            }
        }
    }
    const qint64 dpi = m_dpiTextField->text().trimmed().toLongLong();
    const double f = pixelFactor(m_unitsPopUp->currentIndex(), dpi);
    if (m_unitsPopUp->currentIndex() != stored.value(key("unit")).toLongLong())
        return true;
    if (double(dpi) != valueOf(stored, "dpi"))
        return true;
    // Tolerances are in pixels, since the differences are multiplied by the pixel factor. At 300
    // dpi, 0.0005 inches are 0.15 pixels: a change for the inside bleed, but not for the inside
    // safe zone. The names must be the keys used in the preset.
    const struct
    {
        const char *name;
        double tolerance;
    } lengths[] = {{"spreadWidth", 0.001}, {"spreadHeight", 0.001},  {"bleedWidth", 0.001},
                   {"bleedHeight", 0.001}, {"safeZoneWidth", 0.001}, {"safeZoneHeight", 0.001},
                   {"insideBleed", 0.1},   {"insideSafeZone", 0.25}};
    for (const auto &length : lengths) {
        if (std::fabs(valueOf(selected, length.name) * f - valueOf(stored, length.name) * f)
            >= length.tolerance)
            return true;
    }
    return selected.value(key("firstSpreadType")).toLongLong()
               != stored.value(key("firstSpreadType")).toLongLong()
           || selected.value(key("lastSpreadType")).toLongLong()
                  != stored.value(key("lastSpreadType")).toLongLong();
}

// Runs after a change by the user: checks the values, then updates the name, the modified flag and
// the buttons. It stops early when the check fails, and also for position 0, which has no saved
// state to differ from.
void CustomAlbumSpecificationView::updateContent(QWidget *sender)
{
    if (!validateInputDataAndShowAlert(true, sender))
        return;
    if (m_selected == 0)
        return;
    QVariantMap &preset = selectedPreset();
    const bool changed = isSelectedPresetChanged();
    QString name = preset.value(key("name")).toString();
    // The marker is part of the name itself. It is added only while the flag is still unset, so
    // further edits do not append it again.
    const QString marker = presetModifiedMarker();
    if (!changed)
        name.remove(marker);
    else if (!preset.value(key("modified")).toBool())
        name += marker;
    preset.insert(key("name"), name);
    preset.insert(key("modified"), changed);
    // The popup shows the names, so it has to be rebuilt after a marker was added or removed.
    fillPresetsPopUp();
    m_saveButton->setEnabled(changed);
    m_deleteButton->setEnabled(!changed);
}

void CustomAlbumSpecificationView::updateSaveAndDeleteButtonStatus()
{
    // Save and Delete are never enabled together here: position 0 or a modified preset can be
    // saved, an unmodified one from the list can be deleted.
    const bool editable = m_selected == 0 || selectedPreset().value(key("modified")).toBool();
    m_saveButton->setEnabled(editable);
    m_deleteButton->setEnabled(!editable);
}

void CustomAlbumSpecificationView::selectPresetsPopUpButton()
{
    // The popup reports -1 when nothing is selected; that is treated as position 0.
    m_selected = std::max(0, m_presetsPopUp->currentIndex());
    QVariantMap &preset = selectedPreset();
    // Edits made at position 0 are dropped when it is chosen again, so it offers the default
    // values each time.
    if (m_selected == 0)
        AlbumSpecifications::resetPresetToDefaultValues(preset);
    m_selectedUnit = preset.value(key("unit")).toLongLong();
    m_unitsPopUp->setCurrentIndex(int(m_selectedUnit));
    writeFields();
    // Must come before convertUnitsForPreset, which would otherwise take the lengths recorded for
    // the preset selected before.
    takeTypedLengthsFromPreset();
    validateInputDataAndShowAlert(false);
    // The popup already shows the preset's own unit, so nothing is converted here. The call rounds
    // the lengths to three decimals, or to whole pixels, rewrites the fields and applies the
    // limits.
    convertUnitsForPreset(preset);
    updateSaveAndDeleteButtonStatus();
}

void CustomAlbumSpecificationView::selectUnitsPopUpButton()
{
    convertUnitsForPreset(selectedPreset());
    updateContent();
    updateSaveAndDeleteButtonStatus();
    // Updated last, because the conversion above still needs the previous unit.
    m_selectedUnit = m_unitsPopUp->currentIndex();
}

void CustomAlbumSpecificationView::savePresetButton()
{
    QWidget *focus = window() ? window()->focusWidget() : nullptr;
    const bool wasEditing = qobject_cast<QLineEdit *>(focus) != nullptr;
    // Taking the focus away ends the editing, so a number still being typed is stored before the
    // preset is saved. That path shows its own alert, which is why the check below stays silent in
    // this case.
    if (wasEditing)
        focus->clearFocus();
    if (!validateInputDataAndShowAlert(!wasEditing))
        return;
    QVariantMap &preset = selectedPreset();
    // A changed preset from the list is saved under its existing entry without asking for a name.
    // In the other cases the popover asks for one, and addItemWithNameWindowShouldEndWithOK does
    // the saving.
    if (m_selected != 0 && preset.value(key("modified")).toBool()) {
        if (m_albumSpecifications)
            m_albumSpecifications->saveModifiedPreset(preset);
        fillPresetsPopUp();
        m_deleteButton->setEnabled(true);
        m_saveButton->setEnabled(false);
        return;
    }
    // Cleared so that the name from an earlier prompt does not turn up again.
    m_addItemWindow->setName(QString());
    m_popover->setContentWidget(m_addItemWindow->view());
    m_popover->setBehavior(1);
    m_popover->showRelativeToRect(m_saveButton->rect(), m_saveButton, 3);
}

void CustomAlbumSpecificationView::addItemWithNameWindowShouldEndWithOK(
    AddItemWithNameWindowController *prompt)
{
    // With an empty name nothing happens and the popover stays open, so the user can type one or
    // cancel.
    const QString name = prompt->newName();
    if (name.isEmpty())
        return;
    const QString marker = presetModifiedMarker();
    const bool exists = std::any_of(m_presets.begin(), m_presets.end(), [&](const QVariantMap &p) {
        const QString other = p.value(key("name")).toString();
        // A modified preset is listed with the marker behind its name. Comparing with the marked
        // form as well keeps a new preset from taking the name of one that has unsaved changes.
        return other == name || other == name + marker;
    });
    if (exists) {
        AlertWithHelp::plainAlertWithMessageText(localized("ErrorPresetExist"),
                                                 {localized("OkPopupAlertButton")}, QString())
            .runModal();
        m_popover->performClose();
        return;
    }
    // A copy and not a reference, because it gets its own name and date and the list grows below.
    QVariantMap copy = selectedPreset();
    const QString created = QLocale().toString(QDateTime::currentDateTime(), QLocale::LongFormat);
    copy.insert(key("name"), name);
    copy.insert(key("creationDate"), created);
    copy.insert(key("modified"), false);
    // The list changes only if the store accepts the preset. When the values came from position 0,
    // that entry returns to the defaults, as its edits now live in the new preset.
    if (m_albumSpecifications && m_albumSpecifications->addPreset(copy)) {
        // The new preset is the newest, so it goes last in creation order.
        if (m_selected == 0)
            m_presets[0] = AlbumSpecifications::defaultPreset();
        m_presets.append(copy);
        m_selected = int(m_presets.size()) - 1;
        fillPresetsPopUp();
        m_saveButton->setEnabled(false);
        m_deleteButton->setEnabled(true);
    }
    m_popover->performClose();
}

void CustomAlbumSpecificationView::addItemWithNameWindowShouldEndWithCancel(
    AddItemWithNameWindowController *)
{
    m_popover->performClose();
}

void CustomAlbumSpecificationView::deletePresetButton()
{
    if (m_selected == 0)
        return;
    // The stored preset goes first, while the entry in the list still exists to identify it.
    if (m_albumSpecifications)
        m_albumSpecifications->removePreset(selectedPreset());
    m_presets.removeAt(m_selected);
    // The index must be reset before the popup is rebuilt, since fillPresetsPopUp selects it and
    // selectPresetsPopUpButton then reads the selection back from the popup.
    m_selected = 0;
    fillPresetsPopUp();
    selectPresetsPopUpButton();
    m_deleteButton->setEnabled(false);
    m_saveButton->setEnabled(true);
}
