/*
 * Builds and runs the box that sets up proofing output: folder, file format, pixel size, overlays
 * and watermark. setStoredValues() first takes two aspect ratios from the album, with and without
 * bleed, then fills the controls from saved values or defaults. The controls hold the choices
 * themselves, so the getters and storeDictionary() read them directly; only the ratios and the
 * watermark path live in members. Each size edit goes through
 * updateProofingOutputSizeWithInputTextfield(), which keeps width and height tied to the current
 * ratio. validateExportProofingAlbum() commits a pending edit before it checks the result.
 */
#include "ExportProofingAlbumBoxView.h"

#include <album/AlbumManager.h>
#include <album/AlbumProductDefinition.h>
#include <document/FVProjectDocument.h>
#include <foundation/AlertService.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/ExportFormats.h>
#include <foundation/LocalizedStrings.h>
#include <templates/TemplateTranslationUtilities.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include <cmath>

namespace {

// Gives width divided by height, rounded to three decimals: 24 by 8.5 is 2.8235 and becomes 2.824.
double proofingRatio(const QSizeF &size)
{
    // The negated comparison also catches NaN, which a plain "<= 0" test would let through to the
    // division. Such sizes count as square.
    if (!(size.height() > 0.0))
        return 1.0;
    return std::round(1000.0 * size.width() / size.height()) / 1000.0;
}

// Writes a size as "{1600, 800}", the form proofingSizeFromText() reads back. QString::arg()
// formats %1 and %2 without the user's locale, so the decimal sign is a point and the comma can
// only be the separator.
QString proofingSizeText(const QSizeF &size)
{
    return QStringLiteral("{%1, %2}").arg(size.width()).arg(size.height());
}

// Reads "{1600, 800}" back into a size. Braces and spaces are optional, and a part that is not a
// number becomes 0.
QSizeF proofingSizeFromText(const QString &text)
{
    QString inner = text.trimmed();
    inner.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    const QStringList parts = inner.split(QLatin1Char(','));
    // An empty string splits into one part, so it ends here too. A default QSizeF is -1 by -1, not
    // 0 by 0, which callers can tell apart with isValid().
    if (parts.size() != 2)
        return QSizeF();
    return QSizeF(parts.at(0).trimmed().toDouble(), parts.at(1).trimmed().toDouble());
}

} // namespace

ExportProofingAlbumBoxView::ExportProofingAlbumBoxView(QWidget *parent)
    : CustomExportBoxView(parent)
{
    setObjectName(QStringLiteral("exportProofingAlbumBox"));
    auto *grid = new QGridLayout(this);
    m_stateButton = new QCheckBox(localized("ExportProofingBoxTitle"), this);
    m_stateButton->setProperty("tag", kUnswitchedTag);
    setBoxViewStateButton(m_stateButton);
    grid->addWidget(m_stateButton, 0, 0, 1, 4);

    m_exportProofingFolderTextField = new QLineEdit(this);
    m_exportProofingFolderTextField->setObjectName(QStringLiteral("exportProofingFolderTextField"));
    auto *folderButton = new QPushButton(localized("ExportChooseFolderButton"), this);
    grid->addWidget(new QLabel(localized("ExportFolderLabel"), this), 1, 0);
    grid->addWidget(m_exportProofingFolderTextField, 1, 1, 1, 2);
    grid->addWidget(folderButton, 1, 3);

    // Only formats marked for proofing are listed. The entry's title serves as its key: it is what
    // gets saved, searched for on restore and mapped back to a type in exportFileType().
    m_exportFileTypePopUpButton = new QComboBox(this);
    for (const ExportFormat &format : ExportFormats::all()) {
        if (format.proofing)
            m_exportFileTypePopUpButton->addItem(format.titleText());
    }
    m_spreadWidthTextField = new QLineEdit(this);
    m_spreadWidthTextField->setObjectName(QStringLiteral("spreadWidthTextField"));
    m_spreadHeightTextField = new QLineEdit(this);
    m_spreadHeightTextField->setObjectName(QStringLiteral("spreadHeightTextField"));
    grid->addWidget(m_exportFileTypePopUpButton, 2, 0);
    grid->addWidget(m_spreadWidthTextField, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("×"), this), 2, 2);
    grid->addWidget(m_spreadHeightTextField, 2, 3);

    m_includeGutterLineButton = new QCheckBox(localized("ExportIncludeGutterLine"), this);
    m_includeSpreadNumbersButton = new QCheckBox(localized("ExportIncludeSpreadNumbers"), this);
    m_includeImageNumbersButton = new QCheckBox(localized("ExportIncludeImageNumbers"), this);
    m_imageNumbersExportTypePopupButton = new QComboBox(this);
    m_imageNumbersExportTypePopupButton->addItems(
        {localized("ExportImageNumbersInSpread"), localized("ExportImageNumbersInAlbum")});
    m_includeImageFileNamesButton = new QCheckBox(localized("ExportIncludeImageFileNames"), this);
    m_hideLayoutBleedButton = new QCheckBox(localized("ExportHideLayoutBleed"), this);
    m_hideLayoutBleedButton->setObjectName(QStringLiteral("hideLayoutBleedButton"));
    m_includeWatermarkButton = new QCheckBox(localized("ExportIncludeWatermark"), this);
    m_includeWatermarkButton->setObjectName(QStringLiteral("includeWatermarkButton"));
    m_watermarkNameTextField = new QLabel(this);
    auto *watermarkButton = new QPushButton(localized("ExportChooseWatermarkButton"), this);
    grid->addWidget(m_includeGutterLineButton, 3, 0, 1, 2);
    grid->addWidget(m_includeSpreadNumbersButton, 3, 2, 1, 2);
    grid->addWidget(m_includeImageNumbersButton, 4, 0, 1, 2);
    grid->addWidget(m_imageNumbersExportTypePopupButton, 4, 2, 1, 2);
    grid->addWidget(m_includeImageFileNamesButton, 5, 0, 1, 2);
    grid->addWidget(m_hideLayoutBleedButton, 5, 2, 1, 2);
    grid->addWidget(m_includeWatermarkButton, 6, 0);
    grid->addWidget(m_watermarkNameTextField, 6, 1, 1, 2);
    grid->addWidget(watermarkButton, 6, 3);
    // The empty row below the last controls takes the spare height, so the rows above stay packed
    // at the top.
    grid->setRowStretch(7, 1);
    setFixedHeight(kCollapsedHeight);

    // Switching off moves the focus to the window first. A line edit that had it then emits
    // editingFinished, so a half-typed size is brought into shape before the box collapses.
    connect(m_stateButton, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            window()->setFocus();
        setFixedHeight(on ? kExpandedHeight : kCollapsedHeight);
    });
    connect(folderButton, &QPushButton::clicked, this, [this] { selectExportProofingFolder(); });
    connect(watermarkButton, &QPushButton::clicked, this, [this] { selectWatermark(); });
    // editingFinished comes on Return or loss of focus, not on each key, so the other field does
    // not jump while the user types. Setting text from code does not emit it, so the two handlers
    // cannot trigger each other.
    connect(m_spreadWidthTextField, &QLineEdit::editingFinished, this,
            [this] { updateProofingOutputSizeWithInputTextfield(m_spreadWidthTextField); });
    connect(m_spreadHeightTextField, &QLineEdit::editingFinished, this,
            [this] { updateProofingOutputSizeWithInputTextfield(m_spreadHeightTextField); });
    // Uses clicked rather than toggled, so only the user's click recalculates here. The
    // setChecked() in setStoredValues() stays quiet and that method recalculates once at its end.
    // The width is kept and the height follows the other ratio.
    connect(m_hideLayoutBleedButton, &QCheckBox::clicked, this,
            [this] { updateProofingOutputSizeWithInputTextfield(m_spreadWidthTextField); });
}

ExportProofingAlbumBoxView::~ExportProofingAlbumBoxView() = default;

// Rounds to three decimals and shows them only if the value has a fraction: 1600 gives "1,600 px"
// and 1234.5 gives "1,234.500 px". The locale is fixed to English because parsePixels() relies on
// the comma for grouping and the point for decimals.
QString ExportProofingAlbumBoxView::formatPixels(double value)
{
    QLocale locale(QLocale::English);
    return locale.toString(std::round(value * 1000.0) / 1000.0, 'f', value == std::floor(value) ? 0 : 3)
           + QStringLiteral(" px");
}

// Undoes formatPixels(): "1,600 px" loses its unit, comma and space and reads as 1600. Commas are
// dropped wherever they stand, so they never mark decimals. Empty or unreadable text gives 0,
// which validation turns down.
double ExportProofingAlbumBoxView::parsePixels(const QString &text)
{
    QString digits = text;
    digits.remove(QStringLiteral("px")).remove(QLatin1Char(',')).remove(QLatin1Char(' '));
    return digits.toDouble();
}

// Puts the box into a known state for the current document. The order matters: ratios come first,
// then the controls, then the height worked out from both.
void ExportProofingAlbumBoxView::setStoredValues(const QVariantMap &storedValues)
{
    AlbumManager *album = document() ? document()->albumManager() : nullptr;
    // Without an album the ratios keep the values they already had.
    if (album) {
        const QSizeF output = album->outputSizeInInches(false);
        m_ratioWithBleed = proofingRatio(output);
        m_ratioWithoutBleed = proofingRatio(TemplateTranslationUtilities::scaledSpreadSizeWithOutputSize(
            output, album->bleedSizeInInches(false), album->doublePageInsideBleedWidthInInches(false)));
    }
    // The default folder is the one that holds the document, or the home folder for a document
    // with no path yet. A saved folder replaces it below.
    const QString path = document() ? document()->documentPath() : QString();
    m_exportProofingFolderTextField->setText(path.isEmpty() ? QDir::homePath() : QFileInfo(path).absolutePath());
    m_stateButton->setChecked(false);
    // Clears the choice, so saved values without a usable number leave the popup with no entry.
    // imageNumbersExportType() then reports 0.
    m_imageNumbersExportTypePopupButton->setCurrentIndex(-1);
    if (!storedValues.isEmpty()) {
        // Accepts only numeric or boolean values. A missing key or a string leaves the check box
        // as it was, instead of being read as 0 and clearing it.
        const auto restoreCheck = [&storedValues](const char *key, QCheckBox *box) {
            const QVariant value = storedValues.value(QLatin1String(key));
            if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong
                || value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Bool)
                box->setChecked(value.toInt() != 0);
        };
        const QVariant folder = storedValues.value(QStringLiteral("stored_export_proofing_folder"));
        if (folder.typeId() == QMetaType::QString)
            m_exportProofingFolderTextField->setText(folder.toString());
        restoreCheck("stored_export_gutter_line_state", m_includeGutterLineButton);
        restoreCheck("stored_export_spread_numbers_state", m_includeSpreadNumbersButton);
        restoreCheck("stored_export_image_numbers_state", m_includeImageNumbersButton);
        const QVariant kind = storedValues.value(QStringLiteral("stored_export_image_numbers_export_type_state"));
        if (kind.canConvert<int>() && kind.typeId() != QMetaType::QString)
            m_imageNumbersExportTypePopupButton->setCurrentIndex(kind.toInt());
        restoreCheck("stored_export_image_file_names_state", m_includeImageFileNamesButton);
        restoreCheck("stored_export_watermark_state", m_includeWatermarkButton);
        m_watermarkPath = storedValues.value(QStringLiteral("stored_export_watermark_path")).toString();
        // Only the saved width is used. The height is worked out again at the end, so it fits this
        // album even if the values were saved with another aspect ratio.
        const QSizeF size = proofingSizeFromText(storedValues.value(QStringLiteral("stored_export_proofing_size")).toString());
        m_spreadWidthTextField->setText(formatPixels(std::round(size.width())));
        m_hideLayoutBleedButton->setChecked(
            storedValues.value(QStringLiteral("stored_export_hide_layout_bleed_state")).toInt() != 0);
        // The saved on/off state counts only while this default is enabled. Otherwise the box
        // stays off, as set above, whatever was saved.
        if (DefaultsCenter::sharedInstance().enabledLagacyProofingOutput())
            m_stateButton->setChecked(storedValues.value(QStringLiteral("stored_export_proofing_state")).toInt() != 0);
        // findText() gives -1 for a title that is not in the popup, and the current entry then
        // stays selected.
        const int format = m_exportFileTypePopUpButton->findText(
            storedValues.value(QStringLiteral("stored_export_file_type")).toString());
        if (format >= 0)
            m_exportFileTypePopUpButton->setCurrentIndex(format);
    } else {
        // With nothing saved, the last used watermark is taken over and switched on if there is
        // one. The width starts at 1600, so a ratio of 2 leads to a height of 800.
        m_watermarkPath = DefaultsCenter::sharedInstance().lastUsedWatermark();
        m_includeWatermarkButton->setChecked(!m_watermarkPath.isEmpty());
        m_imageNumbersExportTypePopupButton->setCurrentIndex(0);
        m_spreadWidthTextField->setText(formatPixels(1600));
    }
    // Has to follow the bleed check box and the width, because it reads both to choose the ratio
    // and fill in the height.
    updateProofingOutputSizeWithInputTextfield(m_spreadWidthTextField);
    // m_watermarkPath was assigned directly above, not through setWatermarkPath(), so the label
    // needs its own refresh.
    updateWatermarkName();
    // Set explicitly because toggled is emitted only on a change: a box that was off and stays off
    // would not pass through the handler that sets the height.
    setFixedHeight(m_stateButton->isChecked() ? kExpandedHeight : kCollapsedHeight);
    CustomExportBoxView::setStoredValues(storedValues);
}

// Collects the choices under the keys that setStoredValues() reads, so a key has to change in both
// places. Check boxes are saved as 0 or 1, which the restore accepts as numbers. The map is never
// empty, so restoring it takes the saved-values branch and not the defaults.
QVariantMap ExportProofingAlbumBoxView::storeDictionary() const
{
    QVariantMap values{
        {QStringLiteral("stored_export_proofing_folder"), m_exportProofingFolderTextField->text()},
        {QStringLiteral("stored_export_gutter_line_state"), int(m_includeGutterLineButton->isChecked())},
        {QStringLiteral("stored_export_spread_numbers_state"), int(m_includeSpreadNumbersButton->isChecked())},
        {QStringLiteral("stored_export_image_numbers_state"), int(m_includeImageNumbersButton->isChecked())},
        {QStringLiteral("stored_export_image_numbers_export_type_state"),
         m_imageNumbersExportTypePopupButton->currentIndex()},
        {QStringLiteral("stored_export_image_file_names_state"), int(m_includeImageFileNamesButton->isChecked())},
        {QStringLiteral("stored_export_watermark_state"), int(m_includeWatermarkButton->isChecked())},
        {QStringLiteral("stored_export_proofing_size"), proofingSizeText(proofingExportSize())},
        {QStringLiteral("stored_export_hide_layout_bleed_state"), int(m_hideLayoutBleedButton->isChecked())},
        {QStringLiteral("stored_export_proofing_state"), int(m_stateButton->isChecked())},
        {QStringLiteral("stored_export_file_type"), m_exportFileTypePopUpButton->currentText()},
    };
    // Without a watermark the key is left out. Restoring then reads a missing value as an empty
    // path, which means no watermark.
    if (!m_watermarkPath.isEmpty())
        values.insert(QStringLiteral("stored_export_watermark_path"), m_watermarkPath);
    return values;
}

bool ExportProofingAlbumBoxView::shouldDrawGutterLine() const { return m_includeGutterLineButton->isChecked(); }
bool ExportProofingAlbumBoxView::shouldDisplaySpreadNumbers() const { return m_includeSpreadNumbersButton->isChecked(); }
bool ExportProofingAlbumBoxView::shouldDisplayImageNumbers() const { return m_includeImageNumbersButton->isChecked(); }
bool ExportProofingAlbumBoxView::shouldDisplayFileNames() const { return m_includeImageFileNamesButton->isChecked(); }
bool ExportProofingAlbumBoxView::shouldDrawWatermark() const { return m_includeWatermarkButton->isChecked(); }
// A popup with no selection has index -1, which is reported as 0, the numbering within a spread.
qint32 ExportProofingAlbumBoxView::imageNumbersExportType() const { return std::max(0, m_imageNumbersExportTypePopupButton->currentIndex()); }
QString ExportProofingAlbumBoxView::proofingExportFolder() const { return m_exportProofingFolderTextField->text(); }
// Finds the type through the title shown in the popup. A title without a known format, such as the
// empty text of an empty popup, falls back to JPEG.
qint64 ExportProofingAlbumBoxView::exportFileType() const
{
    const ExportFormat *format = ExportFormats::withTitle(m_exportFileTypePopUpButton->currentText());
    return format ? format->type : ExportFormats::JPEG;
}
bool ExportProofingAlbumBoxView::showLayoutBleed() const { return m_hideLayoutBleedButton->isChecked(); }

// Parses the two fields on each call, as the size is not held anywhere else. While a field is
// being edited the pair may not match the ratio yet.
QSizeF ExportProofingAlbumBoxView::proofingExportSize() const
{
    return QSizeF(parsePixels(m_spreadWidthTextField->text()), parsePixels(m_spreadHeightTextField->text()));
}

// Changes the path and its label together. It leaves the watermark check box alone, so choosing a
// file does not switch the watermark on.
void ExportProofingAlbumBoxView::setWatermarkPath(const QString &path)
{
    m_watermarkPath = path;
    updateWatermarkName();
}

void ExportProofingAlbumBoxView::updateWatermarkName()
{
    m_watermarkNameTextField->setText(m_watermarkPath.isEmpty() ? localized("ExportWatermarkDefaultValue")
                                                                : QFileInfo(m_watermarkPath).fileName());
}

// Takes the given field as the fixed side and works out the other, rewriting both in the standard
// format. With ratio 2.824, a width of 1600 gives a height of 567 (566.6 rounded). Starting from
// height 567 gives a width of 1601, so it matters which field is passed. Any field other than the
// width counts as the height.
void ExportProofingAlbumBoxView::updateProofingOutputSizeWithInputTextfield(QLineEdit *field)
{
    const double ratio = m_hideLayoutBleedButton->isChecked() ? m_ratioWithoutBleed : m_ratioWithBleed;
    // A ratio that is zero, negative or NaN leaves both fields untouched, which also rules out a
    // division by zero below.
    if (!(ratio > 0.0))
        return;
    if (field == m_spreadWidthTextField) {
        const double width = parsePixels(m_spreadWidthTextField->text());
        m_spreadWidthTextField->setText(formatPixels(width));
        m_spreadHeightTextField->setText(formatPixels(std::round(width / ratio)));
    } else {
        const double height = parsePixels(m_spreadHeightTextField->text());
        m_spreadHeightTextField->setText(formatPixels(height));
        m_spreadWidthTextField->setText(formatPixels(std::round(height * ratio)));
    }
}

// Returns true if the settings can be exported; otherwise it shows one alert, for the first
// problem found, and returns false. It does not look at the box's on/off state, so the caller
// decides whether the check applies.
bool ExportProofingAlbumBoxView::validateExportProofingAlbum()
{
    // The export can be started while a size field still has the focus, before editingFinished has
    // come. Committing that field here makes the checks see the typed value with its matching
    // other side.
    if (m_spreadWidthTextField->hasFocus())
        updateProofingOutputSizeWithInputTextfield(m_spreadWidthTextField);
    else if (m_spreadHeightTextField->hasFocus())
        updateProofingOutputSizeWithInputTextfield(m_spreadHeightTextField);
    const QSizeF size = proofingExportSize();
    AlbumManager *album = document() ? document()->albumManager() : nullptr;
    const AlbumSpecification specification(album ? album->specificationsOptions() : QVariantMap());
    const double maxWidth = double(specification.maxOutputWidth());
    const double maxHeight = double(specification.maxOutputHeight());
    const QString ok = localized("OkPopupAlertButton");
    // A watermark matters only if it is switched on. An empty path fails isFile() as well, and so
    // does a folder; the text then tells "none chosen" from "file not found".
    if (m_includeWatermarkButton->isChecked() && !QFileInfo(m_watermarkPath).isFile()) {
        const QString text = m_watermarkPath.isEmpty()
                                 ? localized("ExportNoWatermarkSetAlertText")
                                 : localized("ExportWatermarkNotFoundAlertText").arg(QFileInfo(m_watermarkPath).completeBaseName());
        AlertWithHelp::alertWithMessageText(localized("ExportWatermarkNotFoundAlertTitle"), {ok},
                                            QStringLiteral("error_export_missing_watermark_file"), text)
            .runModal();
        return false;
    }
    // Catches fields that are empty or hold no number: typing "abc" as the width gives 0 and,
    // through the ratio, a height of 0. A size with just one zero side goes on to the limits
    // below.
    if (m_spreadWidthTextField->text().isEmpty() || m_spreadHeightTextField->text().isEmpty()
        || (size.width() == 0.0 && size.height() == 0.0)) {
        AlertWithHelp::alertWithMessageText(localized("ExportIncorrectProofingExportSize"), {ok},
                                            QStringLiteral("error_export_invalid_proofing_size"), QString())
            .runModal();
        return false;
    }
    // Returns false after its alert, so each limit below can show the message and leave the method
    // in one statement.
    const auto refuse = [&ok](const QString &text) {
        AlertWithHelp::plainAlertWithMessageText(localized("ExportIncorrectProofingAspectRatio"), {ok}, text)
            .runModal();
        return false;
    };
    // The lower limit applies to the width alone and includes its end: 1200 passes, 1199 does not.
    if (size.width() < 1200.0)
        return refuse(localized("ExportProofingSizeIsToSmallText").arg(1200.0));
    // The album's limits count only if they are above zero; zero means no limit was given. A size
    // equal to the limit passes.
    if (maxWidth > 0.0 && size.width() > maxWidth)
        return refuse(localized("ExportProofingSizeIsToBigText").arg(maxWidth));
    if (maxHeight > 0.0 && size.height() > maxHeight)
        return refuse(localized("ExportProofingSizeIsToBigText").arg(maxHeight));
    // Stands in when the album sets no maximum width. A width of 4000 is refused here, yet passes
    // if the album allows 5000, because this test is then skipped.
    if (!(maxWidth > 0.0) && size.width() > 3200.0) {
        AlertWithHelp::alertWithMessageText(localized("ExportIncorrectProofingExportSize"), {ok},
                                            QStringLiteral("error_export_invalid_proofing_size"),
                                            localized("ExportProofingSizeIsToBigText").arg(3200.0))
            .runModal();
        return false;
    }
    return true;
}

// open() returns at once, so the choice arrives later in the lambda. Cancelling emits no
// filesSelected and the old folder stays. The dialog deletes itself on closing, and passing this
// as context drops the connection if the box is destroyed first.
void ExportProofingAlbumBoxView::selectExportProofingFolder()
{
    auto *dialog = new QFileDialog(window(), localized("ExportSelectProofingFolder"),
                                   m_exportProofingFolderTextField->text());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    connect(dialog, &QFileDialog::filesSelected, this, [this](const QStringList &files) {
        if (!files.isEmpty())
            m_exportProofingFolderTextField->setText(files.first());
    });
    dialog->open();
}

void ExportProofingAlbumBoxView::selectWatermark()
{
    auto *dialog = new QFileDialog(window(), localized("ExportSelectWatermark"), m_watermarkPath,
                                   QStringLiteral("Images (*.jpg *.png)"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    connect(dialog, &QFileDialog::filesSelected, this, [this](const QStringList &files) {
        if (files.isEmpty())
            return;
        // The choice is also kept as the last used watermark, which setStoredValues() picks up for
        // a box with no saved values.
        setWatermarkPath(files.first());
        DefaultsCenter::sharedInstance().setLastUsedWatermark(files.first());
    });
    dialog->open();
}
