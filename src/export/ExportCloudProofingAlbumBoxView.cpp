/*
 * Runs one row of export settings: a check box, a list of target albums, a list of sharpening
 * levels and an info button. Settings come in through setStoredValues and go out through
 * storeDictionary under the same keys. The chosen target is not held as a number but worked out
 * from the text of the current list entry. The labels that setPublishCloudProofingAlbumName adds
 * and those that the query methods compare must therefore come from the same localized keys.
 */
#include "ExportCloudProofingAlbumBoxView.h"

#include <document/FVProjectDocument.h>
#include <foundation/BrandedUrlManager.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QPushButton>
#include <QUrl>

namespace {

// Keeps "no value" apart from "empty text": an absent or null entry gives nullopt, an empty string
// stays a string.
std::optional<QString> cloudBoxText(const QVariantMap &values, const char *key)
{
    const QVariant value = values.value(QLatin1String(key));
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}

} // namespace

ExportCloudProofingAlbumBoxView::ExportCloudProofingAlbumBoxView(QWidget *parent)
    : CustomExportBoxView(parent)
{
    setObjectName(QStringLiteral("exportCloudProofingVersionBox"));
    auto *row = new QHBoxLayout(this);
    m_stateButton = new QCheckBox(localized("ExportCloudProofingBoxTitle"), this);
    m_stateButton->setObjectName(QStringLiteral("cloudBoxStateButton"));
    m_stateButton->setProperty("tag", kUnswitchedTag);
    setBoxViewStateButton(m_stateButton);
    m_exportCloudProofingAlbumNameButton = new QComboBox(this);
    m_exportCloudProofingAlbumNameButton->setObjectName(QStringLiteral("cloudProofingAlbumNameButton"));
    m_sharpenButton = new QComboBox(this);
    m_sharpenButton->addItems({localized("SharpeningNone"), localized("SharpeningLow"),
                               localized("SharpeningMedium"), localized("SharpeningHigh")});
    m_exportCloudProofingInfoButton = new QPushButton(QStringLiteral("?"), this);
    m_exportCloudProofingInfoButton->setProperty("tag", kUnswitchedTag);
    row->addWidget(m_stateButton);
    row->addWidget(m_exportCloudProofingAlbumNameButton, 1);
    row->addWidget(m_sharpenButton);
    row->addWidget(m_exportCloudProofingInfoButton);
    setFixedHeight(kBoxHeight);
    // QComboBox emits activated for a choice by the user, not for setCurrentIndex, so
    // setSharpenPreset does not come back through here.
    connect(m_sharpenButton, &QComboBox::activated, this, [this](int index) { m_sharpenPreset = index; });
    connect(m_exportCloudProofingInfoButton, &QPushButton::clicked, this, [this] { openInfoButtonURL(); });
    connect(m_stateButton, &QCheckBox::clicked, this, [this] {
        setFixedHeight(kBoxHeight);
        m_exportCloudProofingInfoButton->setVisible(true);
    });
}

ExportCloudProofingAlbumBoxView::~ExportCloudProofingAlbumBoxView() = default;

void ExportCloudProofingAlbumBoxView::setSharpenPreset(qint64 preset)
{
    // The value is also the position in the list filled by the constructor, so it must stay within
    // its four entries: 7 becomes 3 and -1 becomes 0.
    m_sharpenPreset = std::clamp<qint64>(preset, 0, 3);
    m_sharpenButton->setCurrentIndex(int(m_sharpenPreset));
}

void ExportCloudProofingAlbumBoxView::setStoredValues(const QVariantMap &storedValues)
{
    // The general output setting is the starting point; a stored value of this box replaces it
    // below.
    setSharpenPreset(DefaultsCenter::sharedInstance().outputSharpeningPreset());
    const QVariant stored = storedValues.value(QStringLiteral("stored_export_web_proofing_values"));
    if (stored.isValid()) {
        const QVariantMap values = stored.toMap();
        // Only a stored 1 checks the box; a missing entry converts to 0.
        m_stateButton->setChecked(values.value(QStringLiteral("stored_export_web_proofing_version_state")).toInt() == 1);
        setPublishCloudProofingAlbumName(cloudBoxText(values, "stored_export_web_proofing_album_name"),
                                         cloudBoxText(values, "stored_export_web_proofing_album_package_id"));
        setSharpenPreset(values.value(QStringLiteral("stored_export_web_proofing_sharpen_preset")).toLongLong());
    } else {
        setPublishCloudProofingAlbumName(std::nullopt, std::nullopt);
    }
    CustomExportBoxView::setStoredValues(storedValues);
    m_exportCloudProofingInfoButton->setVisible(true);
}

// Rebuilds the list from nothing, so repeated calls do not pile up entries. Without a package id
// it holds "new" at 0 and "existing" at 1; with one, the published album goes in front of both and
// is selected.
void ExportCloudProofingAlbumBoxView::setPublishCloudProofingAlbumName(
    const std::optional<QString> &name, const std::optional<QString> &packageId)
{
    m_exportCloudProofingAlbumNameButton->clear();
    m_exportCloudProofingAlbumNameButton->addItem(localized("ExportCloudProofingAsNewAlbum"));
    m_exportCloudProofingAlbumNameButton->addItem(localized("ExportCloudProofingAsExistingAlbum"));
    m_publishName = name;
    m_publishId = packageId;
    // The id decides, not the name: an id with an empty or absent name still gets an entry, under
    // the placeholder label.
    if (packageId)
        m_exportCloudProofingAlbumNameButton->insertItem(
            0, name && !name->isEmpty() ? *name : localized("ExportCloudProofingAlbumNameEmpty"));
    m_exportCloudProofingAlbumNameButton->setCurrentIndex(0);
}

// Whatever is neither of the two fixed labels counts as the published album. The list must be
// filled first, since an empty list has an empty current text and would also give 2.
qint64 ExportCloudProofingAlbumBoxView::cloudProofingExportType() const
{
    const QString title = m_exportCloudProofingAlbumNameButton->currentText();
    if (title == localized("ExportCloudProofingAsNewAlbum"))
        return 0;
    if (title == localized("ExportCloudProofingAsExistingAlbum"))
        return 1;
    return 2;
}

std::optional<QString> ExportCloudProofingAlbumBoxView::exportCloudProofingAlbumPublishId() const
{
    const QString title = m_exportCloudProofingAlbumNameButton->currentText();
    // The published entry carries either the name or the placeholder label, so both are
    // recognised; without an id neither counts.
    if (m_publishId && ((m_publishName && title == *m_publishName)
                        || title == localized("ExportCloudProofingAlbumNameEmpty")))
        return m_publishId;
    return std::nullopt;
}

QVariantMap ExportCloudProofingAlbumBoxView::storeDictionary() const
{
    QVariantMap values{
        {QStringLiteral("stored_export_web_proofing_version_state"), int(buttonState(m_stateButton) == 1)},
        {QStringLiteral("stored_export_web_proofing_sharpen_preset"), m_sharpenPreset},
    };
    // For types 0 and 1 no name or id is stored, so the next setStoredValues offers no published
    // entry.
    if (cloudProofingExportType() != 2)
        return values;
    if (m_publishName)
        values.insert(QStringLiteral("stored_export_web_proofing_album_name"), *m_publishName);
    if (m_publishId)
        values.insert(QStringLiteral("stored_export_web_proofing_album_package_id"), *m_publishId);
    // No widget of this box holds the project id, so it is carried over from the document's
    // present options; a map built from the widgets alone would lose it.
    const QVariantMap stored = document() && document()->exportOptions()
                                   ? document()->exportOptions()->value(QStringLiteral("stored_export_web_proofing_values")).toMap()
                                   : QVariantMap();
    const QVariant project = stored.value(QStringLiteral("stored_export_web_proofing_album_project_id"));
    if (project.isValid())
        values.insert(QStringLiteral("stored_export_web_proofing_album_project_id"), project);
    return values;
}

void ExportCloudProofingAlbumBoxView::openInfoButtonURL()
{
    // The program's online page stands in for a page of its own.
    const QUrl url = BrandedUrlManager::onlineURL();
    // Only web addresses go to the desktop; an empty address or another scheme opens nothing.
    if (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))
        QDesktopServices::openUrl(url);
}
