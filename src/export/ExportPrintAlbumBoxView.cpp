/*
 * Lets the user choose how an album's print version is exported: folder, file format, colour
 * profile, spread range, pages or spreads, and inside bleed fill. The constructor builds the
 * controls, setStoredValues fills them from the saved settings and the document's own options, and
 * the getters then read most answers straight from the widgets. The chosen spreads are the
 * exception: they live in m_indexes as zero-based numbers, and whatever changes the range must
 * refresh both that set and the count label. The two tick boxes below the range are written back
 * to the document as soon as they are clicked. With no document or album the box still works, on
 * an empty specification and zero spreads.
 */
#include "ExportPrintAlbumBoxView.h"

#include <album/AlbumManager.h>
#include <album/AlbumProductDefinition.h>
#include <document/FVProjectDocument.h>
#include <foundation/AlertService.h>
#include <foundation/BrandedBuildManager.h>
#include <foundation/ExportFormats.h>
#include <foundation/LocalizedStrings.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>

#include <cmath>

namespace {

/// The leading integer of a text, as a number reader reads it: blanks, a sign, digits.
qint64 printBoxLeadingInteger(const QString &text)
{
    // Text without digits gives 0, which the range parser rejects because its numbers start at 1.
    qsizetype i = 0;
    // Splitting "1-3, 5" at the comma leaves " 5", so leading blanks have to be skipped before the
    // number.
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    // The limit is tested before each multiplication: a value below 2^40 times ten plus a digit
    // stays near 1.1e13, far inside qint64, so a very long run of digits stops being read instead
    // of overflowing. isDigit also accepts digits of other scripts, and digitValue converts those
    // correctly.
    while (i < text.size() && text.at(i).isDigit() && value < (qint64(1) << 40))
        value = value * 10 + text.at(i++).digitValue();
    return negative ? -value : value;
}

/// The folder that holds the project file; the home folder for a project never saved.
QString printBoxProjectFolder(const FVProjectDocument *document)
{
    // A missing document is treated like one without a path, so both end at the home folder.
    const QString path = document ? document->documentPath() : QString();
    if (path.isEmpty())
        return QDir::homePath();
    return QFileInfo(path).absolutePath();
}

} // namespace

// Lays the controls out in a four-column grid and connects them last. No album data is read here;
// formats, range and labels stay unfilled until setStoredValues runs.
ExportPrintAlbumBoxView::ExportPrintAlbumBoxView(QWidget *parent)
    : CustomExportBoxView(parent)
{
    setObjectName(QStringLiteral("exportPrintVersionBox"));
    auto *grid = new QGridLayout(this);
    m_stateButton = new QCheckBox(localized("ExportPrintVersionBoxTitle"), this);
    m_stateButton->setObjectName(QStringLiteral("printBoxStateButton"));
    m_stateButton->setProperty("tag", kUnswitchedTag);
    setBoxViewStateButton(m_stateButton);
    grid->addWidget(m_stateButton, 0, 0, 1, 4);

    auto *folderLabel = new QLabel(localized("ExportFolderLabel"), this);
    m_exportPathTextField = new QLineEdit(this);
    m_exportPathTextField->setObjectName(QStringLiteral("exportPathTextField"));
    // A folder may be typed or pasted as well as chosen; what the field holds is the folder.
    connect(m_exportPathTextField, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_exportFolderPath = text.trimmed(); });
    m_exportFolderButton = new QPushButton(localized("ExportChooseFolderButton"), this);
    m_exportFolderButton->setObjectName(QStringLiteral("exportFolderButton"));
    grid->addWidget(folderLabel, 1, 0);
    grid->addWidget(m_exportPathTextField, 1, 1, 1, 2);
    grid->addWidget(m_exportFolderButton, 1, 3);

    auto *formatLabel = new QLabel(localized("ExportFormatLabel"), this);
    m_exportFileTypePopUpButton = new QComboBox(this);
    m_exportFileTypePopUpButton->setObjectName(QStringLiteral("exportFileTypePopUpButton"));
    auto *profileLabel = new QLabel(localized("ExportColorProfileLabel"), this);
    m_colorProfileTypePopUpButton = new QComboBox(this);
    m_colorProfileTypePopUpButton->setObjectName(QStringLiteral("colorProfileTypePopUpButton"));
    m_colorProfileTypePopUpButton->addItems({QStringLiteral("sRGB"),
                                             QStringLiteral("Adobe RGB 1998"),
                                             QStringLiteral("ProPhoto RGB"),
                                             QStringLiteral("ColorMatch RGB"),
                                             QStringLiteral("Apple RGB")});
    grid->addWidget(formatLabel, 2, 0);
    grid->addWidget(m_exportFileTypePopUpButton, 2, 1);
    grid->addWidget(profileLabel, 2, 2);
    grid->addWidget(m_colorProfileTypePopUpButton, 2, 3);

    // The ids 0 and 1 only label the buttons; the handlers look at which radio button is checked,
    // not at the id.
    m_outputRangeMatrix = new QButtonGroup(this);
    m_allSpreadsButton = new QRadioButton(localized("ExportAllSpreads"), this);
    m_allSpreadsButton->setObjectName(QStringLiteral("allSpreadsButton"));
    m_rangeButton = new QRadioButton(localized("ExportSpreadsRange"), this);
    m_rangeButton->setObjectName(QStringLiteral("rangeButton"));
    m_outputRangeMatrix->addButton(m_allSpreadsButton, 0);
    m_outputRangeMatrix->addButton(m_rangeButton, 1);
    m_allSpreadsButton->setChecked(true);
    m_exportRangeTextField = new QLineEdit(this);
    m_exportRangeTextField->setObjectName(QStringLiteral("exportRangeTextField"));
    m_exportRangeTextField->setPlaceholderText(QStringLiteral("1-3, 5"));
    // Matches the initial choice of all spreads; outputRangeChanged and setStoredValues enable the
    // field when a range is in use.
    m_exportRangeTextField->setEnabled(false);
    m_exportImagesCountTextField = new QLabel(this);
    m_exportImagesCountTextField->setObjectName(QStringLiteral("exportImagesCountTextField"));
    grid->addWidget(m_allSpreadsButton, 3, 0);
    grid->addWidget(m_rangeButton, 3, 1);
    grid->addWidget(m_exportRangeTextField, 3, 2);
    grid->addWidget(m_exportImagesCountTextField, 3, 3);

    m_exportSpreadsAsPagesButton = new QCheckBox(localized("ExportSpreadsAsPages"), this);
    m_exportSpreadsAsPagesButton->setObjectName(QStringLiteral("exportSpreadsAsPagesButton"));
    m_insideBleedFillButton = new QCheckBox(localized("ExportInsideBleedFill"), this);
    m_insideBleedFillButton->setObjectName(QStringLiteral("insideBleedFillButton"));
    grid->addWidget(m_exportSpreadsAsPagesButton, 4, 0, 1, 2);
    grid->addWidget(m_insideBleedFillButton, 4, 2, 1, 2);

    m_outputAlbumFormatTextField = new QLabel(this);
    m_outputAlbumFormatTextField->setObjectName(QStringLiteral("outputAlbumFormatTextField"));
    m_outputFormatTextField = new QLabel(this);
    m_outputFormatTextField->setObjectName(QStringLiteral("outputFormatTextField"));
    m_outputWidthTextField = new QLabel(this);
    m_outputWidthTextField->setObjectName(QStringLiteral("outputWidthTextField"));
    m_outputHeightTextField = new QLabel(this);
    m_outputHeightTextField->setObjectName(QStringLiteral("outputHeightTextField"));
    m_outputDpiTextField = new QLabel(this);
    grid->addWidget(m_outputAlbumFormatTextField, 5, 0, 1, 2);
    grid->addWidget(m_outputFormatTextField, 5, 2, 1, 2);
    grid->addWidget(m_outputWidthTextField, 6, 0);
    grid->addWidget(m_outputHeightTextField, 6, 1);
    grid->addWidget(m_outputDpiTextField, 6, 2);
    // The empty row 7 takes up spare height, so the rows above keep together at the top when the
    // box is expanded.
    grid->setRowStretch(7, 1);
    setFixedHeight(kCollapsedHeight);

    // Toggled comes before clicked, so the height is right when the base tells the window.
    connect(m_stateButton, &QCheckBox::toggled, this, [this] { stateChanged(); });
    // These signals, clicked, idClicked, textEdited and activated, come from user actions and not
    // from setters such as setText or setCurrentIndex. Code that changes a control therefore has
    // to call the matching handler itself, as setExportRange and setStoredValues do.
    connect(m_exportFolderButton, &QPushButton::clicked, this, [this] { exportFolderPressed(); });
    connect(m_outputRangeMatrix, &QButtonGroup::idClicked, this, [this] { outputRangeChanged(); });
    connect(m_exportRangeTextField, &QLineEdit::textEdited, this, [this] { rangeTextChanged(); });
    connect(m_exportFileTypePopUpButton, &QComboBox::activated, this, [this] { exportTypeChanged(); });
    connect(m_exportSpreadsAsPagesButton, &QCheckBox::clicked, this,
            [this] { exportSpreadsAsPagesButtonPressed(); });
    connect(m_insideBleedFillButton, &QCheckBox::clicked, this,
            [this] { insideBleedFillButtonPressed(); });
}

ExportPrintAlbumBoxView::~ExportPrintAlbumBoxView() = default;

// Null while there is no document, and possibly null with one, so callers test the result before
// using it.
AlbumManager *ExportPrintAlbumBoxView::album() const
{
    return document() ? document()->albumManager() : nullptr;
}

// Counts the spreads of the current publishing destination, the upper bound for typed ranges. It
// is 0 without an album, and then any range text parses to an empty set.
qint64 ExportPrintAlbumBoxView::spreadCount() const
{
    AlbumManager *manager = album();
    return manager ? manager->spreadsForCurrentPublishingDestination().size() : 0;
}

// A specification that names a package type fixes the output: setStoredValues replaces the format
// list with a single item and exportTypeChanged locks the pages box.
bool ExportPrintAlbumBoxView::isPackageSpecification() const
{
    AlbumManager *manager = album();
    return manager && AlbumSpecification(manager->specificationsOptions()).packageType().has_value();
}

void ExportPrintAlbumBoxView::stateChanged()
{
    setFixedHeight(buttonState(m_stateButton) != 0 ? kExpandedHeight : kCollapsedHeight);
}

// Fills the controls from two sources: storedValues holds the general export settings, while the
// document's export options hold the pages and inside bleed choices. The document should be set
// first, since the album, its specification and the spread count come through it. It can run again
// later; m_restored keeps the saved range from replacing the user's current choice.
void ExportPrintAlbumBoxView::setStoredValues(const QVariantMap &storedValues)
{
    AlbumManager *manager = album();
    const AlbumSpecification specification(manager ? manager->specificationsOptions() : QVariantMap());
    // This copy is taken before any storeDocumentOption call below, so the contains() tests ask
    // what the document held when the method was entered, not what the method has just written.
    const QVariantMap documentOptions =
        document() ? document()->exportOptions().value_or(QVariantMap()) : QVariantMap();
    m_stateButton->setChecked(storedValues.value(QStringLiteral("stored_export_print_version_state")).toInt() == 1);

    // The list is rebuilt from scratch because the formats on offer depend on the album; without
    // the clear, a second call would append duplicates.
    m_exportFileTypePopUpButton->clear();
    auto *model = qobject_cast<QStandardItemModel *>(m_exportFileTypePopUpButton->model());
    for (const auto &[title, enabled] : getAvailableOutputFormats()) {
        m_exportFileTypePopUpButton->addItem(title);
        if (model)
            model->item(m_exportFileTypePopUpButton->count() - 1)->setEnabled(enabled);
    }

    const QVariant folder = storedValues.value(QStringLiteral("stored_export_folder"));
    setExportFolderPath(folder.isValid() ? folder.toString() : printBoxProjectFolder(document()));

    const int stored = m_exportFileTypePopUpButton->findText(
        storedValues.value(QStringLiteral("stored_export_print_file_type")).toString());
    // A remembered format is taken only if it is still listed and not greyed out. Otherwise the
    // specification's preferred format is tried, except for albums that require individual images,
    // which stay on the first item.
    if (stored >= 0 && (!model || model->item(stored)->isEnabled()))
        m_exportFileTypePopUpButton->setCurrentIndex(stored);
    else if (!specification.isIndividualImagesRequired())
        setPreferredFormat(specification.preferredOutputFormat().value_or(QString()));

    // The first call restores the saved range, or selects all spreads if none was saved. Later
    // calls leave a chosen range alone, but with all spreads selected they rebuild the set, so
    // spreads added or removed since are counted.
    if (!m_restored) {
        m_restored = true;
        // The range of the last finished export, else every spread.
        const QString range = storedValues.value(QStringLiteral("stored_export_range")).toString();
        m_exportRangeTextField->setText(range);
        m_rangeButton->setChecked(!range.isEmpty());
        m_allSpreadsButton->setChecked(range.isEmpty());
        m_indexes.clear();
        if (!range.isEmpty()) {
            // The saved text is parsed against the present spread count, so numbers beyond the end
            // of a shortened album drop out.
            m_indexes = calculateNumberOfSpreadFromString(range, spreadCount());
            m_exportRangeTextField->setEnabled(true);
        } else {
            for (qint64 i = 0; i < spreadCount(); ++i)
                m_indexes.insert(i);
            m_exportRangeTextField->setEnabled(false);
            m_exportRangeTextField->clearFocus();
        }
    } else if (m_allSpreadsButton->isChecked()) {
        m_indexes.clear();
        for (qint64 i = 0; i < spreadCount(); ++i)
            m_indexes.insert(i);
    }
    updateCountLabel();

    // For a custom specification the pages choice belongs to the user and is read from the
    // document. For other albums the album manager decides, and its answer is written to the
    // document, overwriting an earlier value there.
    if (manager && manager->isCustomAlbumSpecification()) {
        m_exportSpreadsAsPagesButton->setChecked(
            documentOptions.value(QStringLiteral("stored_export_print_images_as_pages")).toInt() == 1);
    } else {
        m_exportSpreadsAsPagesButton->setChecked(manager && manager->shouldExportAsPage());
        storeDocumentOption(QStringLiteral("stored_export_print_images_as_pages"),
                            m_exportSpreadsAsPagesButton->isChecked() ? 1 : 0);
    }

    // Sets the specification's defaults first, because the block below either stores exactly these
    // widget states or replaces them with the document's.
    allowInsideBleedFillCheckboxStateChanging(specification.isAllowInsideBleedFill(),
                                              specification.isUseInsideBleedFill());
    // On first use the defaults are saved in the document; from then on the document's values win
    // over the specification's. The tick and the permission to change it are separate keys, so one
    // can be present without the other. Albums without an inside bleed store neither.
    if (specification.insideBleedWidth() > 0.0) {
        if (!documentOptions.contains(QStringLiteral("stored_inside_bleed_fill_state")))
            storeDocumentOption(QStringLiteral("stored_inside_bleed_fill_state"),
                                m_insideBleedFillButton->isChecked() ? 1 : 0);
        else
            m_insideBleedFillButton->setChecked(
                documentOptions.value(QStringLiteral("stored_inside_bleed_fill_state")).toInt() == 1);
        if (!documentOptions.contains(QStringLiteral("stored_inside_bleed_fill_allow_state")))
            storeDocumentOption(QStringLiteral("stored_inside_bleed_fill_allow_state"),
                                m_insideBleedFillButton->isEnabled());
        else
            m_insideBleedFillButton->setEnabled(
                documentOptions.value(QStringLiteral("stored_inside_bleed_fill_allow_state")).toBool());
    }

    updateInformationLabels();

    // A saved profile comes before the album's primary one. A title that is not in the list falls
    // back to index 0, sRGB.
    const QVariant profile = storedValues.value(QStringLiteral("stored_export_color_profile"));
    const QString profileTitle =
        profile.isValid() ? profile.toString() : (manager ? manager->getPrimaryColorProfile() : QString());
    const int profileIndex = m_colorProfileTypePopUpButton->findText(profileTitle);
    m_colorProfileTypePopUpButton->setCurrentIndex(profileIndex >= 0 ? profileIndex : 0);

    // Has to come after the format choice above, which would otherwise search a list holding only
    // the package item.
    if (isPackageSpecification()) {
        m_exportFileTypePopUpButton->clear();
        m_exportFileTypePopUpButton->addItem(specification.companyName() + QStringLiteral(" Album File"));
        m_exportFileTypePopUpButton->setCurrentIndex(0);
    }
    // Called by hand because changing the list in code does not emit activated. It must follow the
    // package replacement, as it reads the current title for the output label.
    exportTypeChanged();
    // Setting the state button to the value it already has emits no toggled signal, so the height
    // is set here as well.
    setFixedHeight(buttonState(m_stateButton) != 0 ? kExpandedHeight : kCollapsedHeight);
    CustomExportBoxView::setStoredValues(storedValues);
    // The inside-bleed box shows only for albums with an inside bleed.
    const bool hasInsideBleed = specification.insideBleedWidth() > 0.0;
    if (!hasInsideBleed)
        m_insideBleedFillButton->hide();
}

// Reads the whole option map, changes one key and writes the map back, so other options survive
// and several calls in a row add up. Does nothing without a document.
void ExportPrintAlbumBoxView::storeDocumentOption(const QString &key, const QVariant &value)
{
    if (!document())
        return;
    QVariantMap options = document()->exportOptions().value_or(QVariantMap());
    options.insert(key, value);
    document()->setExportOptions(options);
}

// Switches to the range choice and applies the text. The radio button must be checked before
// outputRangeChanged, which would otherwise select all spreads. The range field also receives the
// focus.
void ExportPrintAlbumBoxView::setExportRange(const QString &range)
{
    m_exportRangeTextField->setText(range);
    m_rangeButton->setChecked(true);
    outputRangeChanged();
}

// Returns the text even while all spreads are selected; shouldExportInRange tells whether it
// applies.
QString ExportPrintAlbumBoxView::exportRange() const
{
    return m_exportRangeTextField->text();
}

bool ExportPrintAlbumBoxView::shouldExportInRange() const
{
    return m_rangeButton->isChecked();
}

// The set has no order, so the numbers are sorted here: {4, 0, 2} is returned as 0, 2, 4, meaning
// spreads 1, 3 and 5.
QList<qint64> ExportPrintAlbumBoxView::indexes() const
{
    QList<qint64> list(m_indexes.cbegin(), m_indexes.cend());
    std::sort(list.begin(), list.end());
    return list;
}

// Replaces the selection and its count but not the range text or the radio buttons, so the next
// edit or switch of the range computes the set anew.
void ExportPrintAlbumBoxView::setIndexes(const QSet<qint64> &indexes)
{
    m_indexes = indexes;
    updateCountLabel();
}

// Keeps the path and the field in step. setText does not emit textEdited, so the constructor's
// handler, which trims typed text, is not run for a path set here.
void ExportPrintAlbumBoxView::setExportFolderPath(const QString &path)
{
    m_exportFolderPath = path;
    m_exportPathTextField->setText(path);
}

// Looks the format up by title, not by list position, since the rows vary with the build and the
// album.
qint64 ExportPrintAlbumBoxView::exportFileTypeByName(const QString &title)
{
    // The lab package's one item, like any title outside the table, exports type 0.
    const ExportFormat *format = ExportFormats::withTitle(title);
    return format ? format->type : ExportFormats::JPEG;
}

qint64 ExportPrintAlbumBoxView::exportFileType() const
{
    return exportFileTypeByName(exportFileTypeString());
}

QString ExportPrintAlbumBoxView::exportFileTypeString() const
{
    return m_exportFileTypePopUpButton->currentText();
}

QString ExportPrintAlbumBoxView::exportColorProfileType() const
{
    return m_colorProfileTypePopUpButton->currentText();
}

// Reports the spreads-as-pages box: true means it is ticked. A greyed box still reports its tick.
bool ExportPrintAlbumBoxView::shouldExportAsSpread() const
{
    return m_exportSpreadsAsPagesButton->isChecked();
}

// Reads the tick even when the box is hidden. For albums without an inside bleed it is false after
// setStoredValues, because allowInsideBleedFillCheckboxStateChanging unticks the box at width
// zero.
bool ExportPrintAlbumBoxView::shouldDisplayInsideBleed() const
{
    return m_insideBleedFillButton->isChecked();
}

// Fails when no spread is selected, whether the range text was malformed, lay wholly past the last
// spread or the album has no spreads. The alert is modal, so the caller gets its answer after the
// user has dismissed it.
bool ExportPrintAlbumBoxView::validateExportProofingAlbum() const
{
    if (!m_indexes.isEmpty())
        return true;
    AlertWithHelp::plainAlertWithMessageText(localized("ExportEnterValidRangeAlertText"),
                                             {localized("OkPopupAlertButton")}, QString())
        .runModal();
    return false;
}

// Only stops the user from changing the box; the tick and the value stored in the document stay as
// they are.
void ExportPrintAlbumBoxView::disableExportAsPageForPackageUpload()
{
    m_exportSpreadsAsPagesButton->setEnabled(false);
}

// Passing true for individualPrint rules the format out whatever the build supports; passing false
// asks about the build alone.
bool ExportPrintAlbumBoxView::checkIfBrandedListContainsFormat(const QString &title,
                                                               bool individualPrint)
{
    return BrandedBuildManager::supportedExportFormats().contains(title) && !individualPrint;
}

// Pairs each title with whether it can be chosen. An album that requires individual images gets a
// list of JPG alone, since the other formats are refused for it.
QList<QPair<QString, bool>> ExportPrintAlbumBoxView::getAvailableOutputFormats() const
{
    AlbumManager *manager = album();
    const bool individual =
        manager && AlbumSpecification(manager->specificationsOptions()).isIndividualImagesRequired();
    QList<QPair<QString, bool>> formats;
    for (const ExportFormat &format : ExportFormats::all()) {
        const QString title = format.titleText();
        // JPG is always listed, greyed when the build leaves it out.
        if (format.type == ExportFormats::JPEG)
            formats.append({title, checkIfBrandedListContainsFormat(title, false)});
        else if (checkIfBrandedListContainsFormat(title, individual))
            formats.append({title, true});
    }
    return formats;
}

void ExportPrintAlbumBoxView::setPreferredFormat(const QString &title)
{
    // A company's preferred document format is chosen by its title, so a format the build
    // leaves out cannot shift the choice onto another; anything else opens on the first item.
    const ExportFormat *format = ExportFormats::withTitle(title);
    const int index = format && format->perDocument ? m_exportFileTypePopUpButton->findText(title) : 0;
    // A known document format that the list lacks gives -1 from findText, and an empty list makes
    // index 0 invalid; in both cases the current selection stays.
    if (index >= 0 && index < m_exportFileTypePopUpButton->count())
        m_exportFileTypePopUpButton->setCurrentIndex(index);
}

// Turns text such as "1-3, 5" into zero-based spread numbers. Bad syntax anywhere discards the
// whole text, while numbers past the last spread are just left out. With 4 spreads the example
// gives {0, 1, 2}: "1-3" adds three entries and 5 is dropped. Overlapping parts such as "1-3, 2"
// count once because the result is a set.
QSet<qint64> ExportPrintAlbumBoxView::calculateNumberOfSpreadFromString(const QString &text,
                                                                        qint64 spreadCount)
{
    QSet<qint64> result;
    for (const QString &part : text.split(QLatin1Char(','))) {
        // The copy without spaces serves only to find blank parts, which are skipped, so "1,,3" or
        // a trailing comma during typing does not clear the selection.
        QString compact = part;
        compact.remove(QLatin1Char(' '));
        if (compact.isEmpty())
            continue;
        // Digits, hyphens and spaces are the only characters accepted; a letter, a tab or a plus
        // sign rejects the whole text.
        for (const QChar c : part) {
            if (!c.isDigit() && c != QLatin1Char('-') && c != QLatin1Char(' '))
                return {};
        }
        if (!part.contains(QLatin1Char('-'))) {
            const qint64 number = printBoxLeadingInteger(part);
            // Users count spreads from 1, so "0" is an error, not a number to be left out.
            if (number < 1)
                return {};
            if (number <= spreadCount)
                result.insert(number - 1);
            continue;
        }
        const QStringList pieces = part.split(QLatin1Char('-'));
        // "1-2-3" splits into three pieces and is rejected.
        if (pieces.size() != 2)
            return {};
        const qint64 first = printBoxLeadingInteger(pieces.at(0));
        qint64 last = printBoxLeadingInteger(pieces.at(1));
        // An open end reads as 0, so "3-" fails on first >= last and "-3" on first < 1. Equal or
        // reversed ends, "4-4" or "5-3", are rejected too; a single spread is written as one
        // number.
        if (first >= last || first < 1)
            return {};
        if (first > spreadCount)
            continue;
        // With 5 spreads "3-9" becomes 3 to 5 and adds 2, 3 and 4. Clamping before the loop also
        // keeps a huge upper number from making it run long.
        last = std::min(last, spreadCount);
        for (qint64 n = first; n <= last; ++n)
            result.insert(n - 1);
    }
    return result;
}

// Ticks the box only if the specification prefers the fill and the album really has an inside
// bleed; whether the user may change it depends on allowed alone.
void ExportPrintAlbumBoxView::allowInsideBleedFillCheckboxStateChanging(bool allowed, bool preferred)
{
    AlbumManager *manager = album();
    const double width =
        manager ? AlbumSpecification(manager->specificationsOptions()).insideBleedWidth() : 0.0;
    m_insideBleedFillButton->setChecked(preferred && width > 0.0);
    m_insideBleedFillButton->setEnabled(allowed);
}

// Recomputes the selection after the user switches between all spreads and a range. The range text
// is kept while all spreads are selected, so switching back applies it again.
void ExportPrintAlbumBoxView::outputRangeChanged()
{
    if (m_rangeButton->isChecked()) {
        // Enabled before setFocus, because a disabled field cannot take the keyboard focus.
        m_exportRangeTextField->setEnabled(true);
        m_exportRangeTextField->setFocus();
        m_indexes = calculateNumberOfSpreadFromString(m_exportRangeTextField->text(), spreadCount());
    } else {
        m_indexes.clear();
        for (qint64 i = 0; i < spreadCount(); ++i)
            m_indexes.insert(i);
        m_exportRangeTextField->setEnabled(false);
        m_exportRangeTextField->clearFocus();
    }
    updateCountLabel();
}

// Runs on each edit, so the count follows the typing and shows 0 while the text is incomplete, as
// after "1-".
void ExportPrintAlbumBoxView::rangeTextChanged()
{
    m_indexes = calculateNumberOfSpreadFromString(m_exportRangeTextField->text(), spreadCount());
    updateCountLabel();
}

void ExportPrintAlbumBoxView::updateCountLabel()
{
    const qsizetype count = m_indexes.size();
    // Only a count of exactly 1 takes the singular text; 0 uses the plural one.
    m_exportImagesCountTextField->setText(
        localized(count == 1 ? "ExportImageCountFromat" : "ExportImagesCountFromat").arg(count));
}

// Fills the read-only lines about album and output size. An orientation of 0 selects the tablet
// case: no unit, a fixed 1024 by 768 output and 72 dpi. Without an album the labels keep their
// previous text.
void ExportPrintAlbumBoxView::updateInformationLabels()
{
    AlbumManager *manager = album();
    if (!manager)
        return;
    const AlbumSpecification specification(manager->specificationsOptions());
    const QString unit = specification.unitPrimary();
    // Rounds to one decimal and drops a trailing zero: 30.48 becomes 304.8, rounds to 305 and
    // prints as "30.5", while 12.0 prints as "12".
    const auto decimal = [](double value) {
        return QString::number(std::round(value * 10.0) / 10.0, 'g', 6);
    };
    const bool tablet = manager->currentLibPageOrientation() == 0;
    // The album's size in the company's own unit, in the order its product names give it, and
    // with the unit beside it as beside the output size below.
    QSizeF size = tablet ? specification.albumSize() : specification.albumSizeOriginalUnit();
    // Product names that put the height first get the sides swapped, so an album 12 wide and 8
    // high reads 8 by 12.
    if (!tablet && !specification.isSizeNameWidthFirst())
        size.transpose();
    // All four values go into a single arg call, so a percent sign followed by a digit in the
    // company name is not taken for another placeholder. The final trim removes a blank left at
    // the end when the unit is empty.
    m_outputAlbumFormatTextField->setText(
        localized("ExportOutputAlbumFormat")
            .arg(specification.companyName(), decimal(size.width()), decimal(size.height()),
                 tablet ? QString() : unit)
            .trimmed());
    m_outputAlbumFormatTextField->setToolTip(m_outputAlbumFormatTextField->text());
    const QSizeF output = manager->originalOutputSize();
    m_outputWidthTextField->setText(
        localized("ExportOutputWidth").arg(tablet ? QString() : unit, tablet ? QStringLiteral("1024") : decimal(output.width())));
    m_outputHeightTextField->setText(
        localized("ExportOutputHeight").arg(tablet ? QString() : unit, tablet ? QStringLiteral("768") : decimal(output.height())));
    m_outputDpiTextField->setText(localized("ExportOutputDPI").arg(tablet ? 72 : specification.dpi()));
    m_outputFormatTextField->setText(localized("ExportOutputFormat").arg(exportFileTypeString()));
}

// Keeps the output label and the pages box in line with the chosen format. IDML and lab packages
// lock the box, other formats unlock it; its tick is not touched.
void ExportPrintAlbumBoxView::exportTypeChanged()
{
    m_outputFormatTextField->setText(localized("ExportOutputFormat").arg(exportFileTypeString()));
    m_exportSpreadsAsPagesButton->setEnabled(exportFileType() != ExportFormats::IDML
                                             && !isPackageSpecification());
}

// Opens the folder chooser without blocking: open() returns at once and the choice arrives later
// through filesSelected. Cancelling leaves the folder unchanged, and the dialog deletes itself
// when closed.
void ExportPrintAlbumBoxView::exportFolderPressed()
{
    auto *dialog = new QFileDialog(window(), localized("ExportSelectFolder"), m_exportFolderPath);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("exportFolderDialog"));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    connect(dialog, &QFileDialog::filesSelected, this, [this](const QStringList &files) {
        if (!files.isEmpty())
            setExportFolderPath(files.first());
    });
    dialog->open();
}

// Stored as 1 or 0, the form setStoredValues compares against when it restores the box for custom
// specifications.
void ExportPrintAlbumBoxView::exportSpreadsAsPagesButtonPressed()
{
    storeDocumentOption(QStringLiteral("stored_export_print_images_as_pages"),
                        m_exportSpreadsAsPagesButton->isChecked() ? 1 : 0);
}

// Once stored, this choice takes precedence over the specification's default the next time
// setStoredValues runs for an album with an inside bleed.
void ExportPrintAlbumBoxView::insideBleedFillButtonPressed()
{
    storeDocumentOption(QStringLiteral("stored_inside_bleed_fill_state"),
                        m_insideBleedFillButton->isChecked() ? 1 : 0);
}
