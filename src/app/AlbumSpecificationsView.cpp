/*
 * Narrows an album catalogue to one product through a chain of controls, where each handler
 * refills the ones below its own and reads their new first entries. Most paths run through
 * updateAlbumType and updateAlbumSubtype, which fetch the product's details and then save the
 * choice. The catalogue has to be set before customInit, and customInit has to run before
 * restoreAlbumCompany, which selects among the companies it filled in. A disabled pop-up doubles
 * as state: it marks an entry that is a placeholder and not a real choice.
 */
#include "AlbumSpecificationsView.h"
#include "AppText_p.h"

#include <album/AlbumSpecifications.h>
#include <librarydb/TemplatesManager.h>

#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <platform/FVError.h>
#include <platform/Log.h>
#include <platform/UserDefaults.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

/// A page outline of the orientation's proportions, as the filter button's picture.
QIcon orientationIcon(qint32 orientation)
{
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline is centred in the 48 by 48 picture: the 28 by 38 vertical page starts at (10,
    // 5), the 34 by 34 square at (7, 7) and the 40 by 28 horizontal one at (4, 10).
    const QSizeF page = orientation == 1   ? QSizeF(28, 38)
                        : orientation == 2 ? QSizeF(34, 34)
                                           : QSizeF(40, 28);
    const QRectF rect(QPointF((48 - page.width()) / 2, (48 - page.height()) / 2), page);
    painter.setPen(QPen(QColor(90, 90, 90), 2));
    painter.setBrush(QColor(250, 250, 250));
    painter.drawRoundedRect(rect, 2, 2);
    return QIcon(pixmap);
}

// Takes the caller's function and line so that the log tells a failure while storing from one
// while restoring.
void logInvalidStoredChoice(const char *function, int line, const FVError &error)
{
    FV_LOG(QStringLiteral("%1 [Line %2] Folvara could not validate store dictionary with last "
                          "used album company. Error: %3")
               .arg(QLatin1String(function))
               .arg(line)
               .arg(error.message));
}

} // namespace

AlbumSpecificationsView::AlbumSpecificationsView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AlbumSpecificationsView"));
    auto *layout = new QVBoxLayout(this);
    auto *filters = new QHBoxLayout;
    filters->addStretch();
    const struct
    {
        // Points at the member itself, so the loop can put the button it creates into the right
        // field.
        QPushButton **button;
        qint32 orientation;
        const char *title;
    } buttons[] = {{&m_btnFilterVertical, 1, "AlbumOrientationVertical"},
                   {&m_btnFilterSquare, 2, "AlbumOrientationSquare"},
                   {&m_btnFilterHorizontal, 3, "AlbumOrientationHorizontal"}};
    for (const auto &entry : buttons) {
        auto *button =
            new QPushButton(orientationIcon(entry.orientation), localized(entry.title), this);
        button->setCheckable(true);
        button->setIconSize(QSize(48, 48));
        button->setMinimumSize(132, 72);
        // The highlight frames the chosen orientation.
        button->setStyleSheet(QStringLiteral(
            "QPushButton { border: 1px solid #c8c8c8; border-radius: 6px; padding: 6px 12px; "
            "background: #ffffff; } QPushButton:checked { border: 3px solid rgb(255, 210, 3); "
            "background: #fffbea; } QPushButton:disabled { color: #a0a0a0; }"));
        // A copy for the lambda, which is called long after the loop's entry and the local table
        // are gone.
        const qint32 orientation = entry.orientation;
        connect(button, &QPushButton::clicked, this,
                [this, orientation] { filtrateLibrariesPressed(orientation); });
        *entry.button = button;
        filters->addWidget(button);
    }
    filters->addStretch();
    layout->addLayout(filters);
    layout->addSpacing(12);

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setFormAlignment(Qt::AlignHCenter | Qt::AlignTop);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(10);
    const auto makePopUp = [this](const char *name) {
        auto *popUp = new QComboBox(this);
        popUp->setObjectName(QString::fromLatin1(name));
        popUp->setMinimumWidth(300);
        // Keeps the width independent of the longest entry, so refilling with long catalogue names
        // does not stretch the form.
        popUp->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        return popUp;
    };
    m_albumCompanyComboBox = makePopUp("albumCompanyComboBox");
    m_selectPrintAlbumPopUpButton = makePopUp("selectPrintAlbumPopUpButton");
    m_albumNameComboBox = makePopUp("albumNameComboBox");
    m_albumSubtypeComboBox = makePopUp("albumSubtypeComboBox");
    // This label is kept in a member, unlike those of the other rows, because updateAlbumSubtype
    // hides it together with its pop-up.
    m_albumSubtypeTextField = new QLabel(localized("AlbumSubtypeLabel"), this);
    form->addRow(localized("AlbumCompanyLabel"), m_albumCompanyComboBox);
    form->addRow(localized("AlbumSizeLabel"), m_selectPrintAlbumPopUpButton);
    form->addRow(localized("AlbumTypeLabel"), m_albumNameComboBox);
    form->addRow(m_albumSubtypeTextField, m_albumSubtypeComboBox);
    layout->addLayout(form);
    layout->addStretch();

    // activated fires for a user's choice and not for clear, addItems or setCurrentIndex.
    // Refilling a pop-up therefore cannot re-enter these handlers, and code that selects an entry
    // must call the matching handler itself.
    connect(m_albumCompanyComboBox, &QComboBox::activated, this, [this] { albumCompanyPressed(); });
    connect(m_selectPrintAlbumPopUpButton, &QComboBox::activated, this,
            [this] { selectPrintAlbumSizePopUpButtonPressed(); });
    connect(m_albumNameComboBox, &QComboBox::activated, this, [this] { albumNamePressed(); });
    connect(m_albumSubtypeComboBox, &QComboBox::activated, this, [this] { albumSubtypePressed(); });
}

QPushButton *AlbumSpecificationsView::filterButton(qint32 orientation) const
{
    switch (orientation) {
    case 1:
        return m_btnFilterVertical;
    case 2:
        return m_btnFilterSquare;
    case 3:
        return m_btnFilterHorizontal;
    // filtrateLibrariesPressed relies on this null to ignore an unknown orientation; the loops
    // over 1 to 3 use the result unchecked, so those three cases must stay.
    default:
        return nullptr;
    }
}

bool AlbumSpecificationsView::hasLibraries(qint32 orientation) const
{
    // A check that has been set replaces the template manager's answer entirely.
    if (m_libraryCheck)
        return m_libraryCheck(orientation);
    const auto libraries =
        TemplatesManager::globalManager()->allLibrariesForOrientation(orientation);
    return libraries && !libraries->isEmpty();
}

// Disabling is part of the contract: updateAlbumType, updateAlbumSubtype and storeAlbumCompany
// read the enabled state to tell a placeholder from a real entry. Whoever refills the pop-up has
// to enable it again.
void AlbumSpecificationsView::addPlaceholder(QComboBox *popUp)
{
    popUp->addItem(localized("N/A"));
    popUp->setEnabled(false);
}

QString AlbumSpecificationsView::getAlbumOrientationStringForSelectedButton() const
{
    if (m_btnFilterVertical->isChecked())
        return QStringLiteral("v");
    if (m_btnFilterSquare->isChecked())
        return QStringLiteral("s");
    if (m_btnFilterHorizontal->isChecked())
        return QStringLiteral("h");
    return QString();
}

QSizeF AlbumSpecificationsView::sizeFromTitle(const QString &title)
{
    const QStringList parts = title.split(QLatin1Char('x'));
    if (parts.size() != 2)
        return QSizeF(0, 0);
    bool widthOk = false;
    bool heightOk = false;
    const double width = parts[0].trimmed().toDouble(&widthOk);
    const double height = parts[1].trimmed().toDouble(&heightOk);
    if (!widthOk || !heightOk)
        return QSizeF(0, 0);
    return QSizeF(width, height);
}

void AlbumSpecificationsView::fillCompanies(const QString &preferred)
{
    m_albumCompanyComboBox->clear();
    if (m_albumSpecifications)
        m_albumCompanyComboBox->addItems(m_albumSpecifications->getCompanies());
    // Falls back to the first company when the preferred one is not listed. No handler runs from
    // here, so the caller follows up with albumCompanyPressed to refresh the levels below.
    const int index = m_albumCompanyComboBox->findText(preferred);
    m_albumCompanyComboBox->setCurrentIndex(index >= 0 ? index : 0);
}

void AlbumSpecificationsView::customInit()
{
    // Storing is off while defaults are picked, or they would overwrite the saved choice before
    // restoreAlbumCompany can read it.
    m_shouldStoreAlbumCompany = false;
    bool any = false;
    // Indexed by orientation, 1 to 3; entry 0 is unused.
    bool has[4] = {false, false, false, false};
    for (qint32 orientation = 1; orientation <= 3; ++orientation) {
        has[orientation] = hasLibraries(orientation);
        any = any || has[orientation];
        filterButton(orientation)->setChecked(false);
        filterButton(orientation)->setEnabled(false);
    }
    if (any) {
        for (qint32 orientation = 1; orientation <= 3; ++orientation)
            filterButton(orientation)->setEnabled(has[orientation]);
    }
    fillCompanies(QString());
    // Square is tried first, then horizontal, then vertical. With libraries for vertical and
    // horizontal pages, horizontal is chosen; with none, no button is checked and the size list
    // stays empty.
    for (const qint32 orientation : {2, 3, 1}) {
        if (has[orientation]) {
            filtrateLibrariesPressed(orientation);
            break;
        }
    }
    // The filter step above still worked with the previous m_selectedCompany. This takes over the
    // company now shown and refills the sizes and types for it.
    albumCompanyPressed();
    m_shouldStoreAlbumCompany = true;
    // Remembered so that checkForNewDataBaseVersion can notice a change of catalogue.
    if (m_albumSpecifications)
        m_usedAlbumVersion = m_albumSpecifications->activeDataBaseName();
}

void AlbumSpecificationsView::filtrateLibrariesPressed(qint32 orientation)
{
    QPushButton *chosen = filterButton(orientation);
    if (!chosen)
        return;
    // The buttons are checkable but not grouped, so exclusivity is kept here. Clicking the chosen
    // button again would switch it off; this loop switches it back on.
    for (qint32 other = 1; other <= 3; ++other)
        filterButton(other)->setChecked(other == orientation);
    // The order matters: the size list is looked up by the checked button, and the size is then
    // read from the new list. The delegate hears of the change last, when the levels below are
    // settled.
    updatePrintPopupButton();
    selectPrintAlbumSizePopUpButtonPressed();
    if (m_delegate)
        m_delegate->albumFormatUpdated();
}

void AlbumSpecificationsView::updatePrintPopupButton()
{
    m_selectPrintAlbumPopUpButton->clear();
    // An earlier refill may have left a disabled placeholder, so the pop-up is enabled again
    // before the lookup decides.
    m_selectPrintAlbumPopUpButton->setEnabled(true);
    if (!m_albumSpecifications)
        return;
    for (qint32 orientation = 1; orientation <= 3; ++orientation) {
        if (!filterButton(orientation)->isChecked())
            continue;
        // Callers read the pop-up's current text right after this method returns, so they depend
        // on the callback having run by then.
        m_albumSpecifications->getAlbumWithOrientation(
            orientation, m_selectedCompany,
            [this](const QMap<QString, QString> &, const QStringList &labels) {
                if (labels.isEmpty()) {
                    addPlaceholder(m_selectPrintAlbumPopUpButton);
                    return;
                }
                for (const QString &label : labels) {
                    // A label that occurs more than once is listed once, at its first position.
                    if (m_selectPrintAlbumPopUpButton->findText(label) < 0)
                        m_selectPrintAlbumPopUpButton->addItem(label);
                }
            });
    }
}

void AlbumSpecificationsView::albumCompanyPressed()
{
    m_selectedCompany = m_albumCompanyComboBox->currentText();
    updatePrintPopupButton();
    m_specificationSize = sizeFromTitle(m_selectPrintAlbumPopUpButton->currentText());
    updateAlbumType();
}

void AlbumSpecificationsView::selectPrintAlbumSizePopUpButtonPressed()
{
    m_specificationSize = sizeFromTitle(m_selectPrintAlbumPopUpButton->currentText());
    updateAlbumType();
}

void AlbumSpecificationsView::updateAlbumType()
{
    m_albumNameComboBox->clear();
    m_detailSpecification.clear();
    updateButtons();
    // With a placeholder shown, m_selectedName keeps its former value instead of taking the
    // placeholder's text.
    if (m_albumNameComboBox->isEnabled())
        m_selectedName = m_albumNameComboBox->currentText();
    updateAlbumSubtype();
}

void AlbumSpecificationsView::updateButtons()
{
    const QStringList names =
        m_albumSpecifications ? m_albumSpecifications->getAlbumNamesForCompany(
            m_selectedCompany, m_specificationSize, getAlbumOrientationStringForSelectedButton())
                              : QStringList();
    if (names.isEmpty()) {
        // The count guard prevents a second placeholder when this is called without the list
        // having been cleared first.
        if (m_albumNameComboBox->count() == 0)
            addPlaceholder(m_albumNameComboBox);
        m_albumNameComboBox->setEnabled(false);
        if (m_okButton)
            m_okButton->setEnabled(false);
        return;
    }
    for (const QString &name : names) {
        if (m_albumNameComboBox->findText(name) < 0)
            m_albumNameComboBox->addItem(name);
    }
    m_albumNameComboBox->setCurrentIndex(0);
    m_albumNameComboBox->setEnabled(true);
    if (m_okButton)
        m_okButton->setEnabled(true);
}

void AlbumSpecificationsView::setDetailSpecificationForSubtype(const QString &subtype)
{
    const std::optional<QVariantMap> specification =
        m_albumSpecifications ? m_albumSpecifications->getAlbumSpecificationForCompany(
            m_selectedCompany, m_specificationSize, m_albumNameComboBox->currentText(), subtype,
            false, getAlbumOrientationStringForSelectedButton())
                              : std::nullopt;
    // A product the catalogue does not find leaves an empty map, so details of an earlier choice
    // never linger.
    m_detailSpecification = specification.value_or(QVariantMap());
}

void AlbumSpecificationsView::updateAlbumSubtype()
{
    m_albumSubtypeComboBox->clear();
    // Subtypes are requested only for a real album type; for a placeholder the list is empty and
    // the lower branch runs.
    const QStringList subtypes =
        m_albumSpecifications && m_albumNameComboBox->isEnabled()
            ? m_albumSpecifications->getAlbumSubtypesForCompany(
                m_selectedCompany, m_specificationSize, m_albumNameComboBox->currentText(),
                getAlbumOrientationStringForSelectedButton())
            : QStringList();
    if (!subtypes.isEmpty()) {
        m_albumSubtypeComboBox->setEnabled(true);
        m_albumSubtypeComboBox->addItems(subtypes);
        m_albumSubtypeComboBox->setCurrentIndex(0);
        m_albumSubtypeComboBox->setVisible(true);
        m_albumSubtypeTextField->setVisible(true);
        setDetailSpecificationForSubtype(subtypes.first());
    } else {
        // A product without subtypes still has details, requested with an empty subtype. The
        // hidden pop-up is left disabled, which keeps its placeholder out of the stored record.
        setDetailSpecificationForSubtype(QString());
        addPlaceholder(m_albumSubtypeComboBox);
        m_albumSubtypeComboBox->setVisible(false);
        m_albumSubtypeTextField->setVisible(false);
    }
    storeAlbumCompany();
}

void AlbumSpecificationsView::albumNamePressed()
{
    m_selectedName = m_albumNameComboBox->currentText();
    updateAlbumSubtype();
}

void AlbumSpecificationsView::albumSubtypePressed()
{
    setDetailSpecificationForSubtype(m_albumSubtypeComboBox->currentText());
    storeAlbumCompany();
}

void AlbumSpecificationsView::storeAlbumCompany()
{
    if (!m_shouldStoreAlbumCompany)
        return;
    const QString orientation = m_btnFilterVertical->isChecked() ? QStringLiteral("v")
                                : m_btnFilterSquare->isChecked() ? QStringLiteral("s")
                                                                 : QStringLiteral("h");
    // A missing value ends the record there.
    const std::pair<const char *, QString> values[] = {
        {"selectedCompany", m_selectedCompany},
        {"albumOrientation", orientation},
        {"specificationSize", m_selectPrintAlbumPopUpButton->currentText()},
        {"albumName", m_albumNameComboBox->currentText()},
    };
    QVariantMap stored;
    bool complete = true;
    for (const auto &[name, value] : values) {
        // Order in the table counts: with a company and an orientation but no size, the record
        // holds those two and leaves out the album name even if one is shown.
        if (value.isEmpty()) {
            complete = false;
            break;
        }
        stored.insert(key(name), value);
    }
    // The subtype is optional and joins only a record that has all four values.
    if (complete && m_albumSubtypeComboBox->isEnabled()
        && !m_albumSubtypeComboBox->currentText().isEmpty())
        stored.insert(key("albumSubtype"), m_albumSubtypeComboBox->currentText());
    FVError error;
    // A record that fails validation is logged and not written, so the settings keep what they
    // had.
    if (!DefaultsCenter::validateLastUsedProjectDictionary(stored, &error)) {
        logInvalidStoredChoice(Q_FUNC_INFO, __LINE__, error);
        return;
    }
    DefaultsCenter::sharedInstance().setCreateProjectStoredValues(stored);
}

void AlbumSpecificationsView::restoreAlbumCompany()
{
    DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
    const QVariant raw = defaults.userDefaults().value(key("createProjectStoredValues"));
    // Nothing was stored yet, so the page stays as it is.
    if (!raw.isValid() || raw.isNull())
        return;
    FVError error;
    if (!DefaultsCenter::validateLastUsedProjectDictionary(raw, &error)) {
        logInvalidStoredChoice(Q_FUNC_INFO, __LINE__, error);
        return;
    }
    // Works from a copy, because the handlers called below save after each step and so replace the
    // stored values while the restoring is still under way.
    const QVariantMap stored = raw.toMap();
    const QString orientation = stored.value(key("albumOrientation")).toString();
    if (orientation == QLatin1String("v"))
        filtrateLibrariesPressed(1);
    else if (orientation == QLatin1String("s"))
        filtrateLibrariesPressed(2);
    else if (orientation == QLatin1String("h"))
        filtrateLibrariesPressed(3);

    // A stored entry that is no longer offered leaves the pop-up as it is and returns false, which
    // ends the restoring at that level.
    const auto selectStored = [&stored](QComboBox *popUp, const char *name) {
        const int index = popUp->findText(stored.value(key(name)).toString());
        if (index < 0)
            return false;
        popUp->setCurrentIndex(index);
        return true;
    };
    // Goes from the top level down, since each handler fills the list the next selection searches.
    // If the stored size is gone, the company is still restored, while size, type and subtype keep
    // the entries the refill chose.
    if (!selectStored(m_albumCompanyComboBox, "selectedCompany"))
        return;
    albumCompanyPressed();
    if (!selectStored(m_selectPrintAlbumPopUpButton, "specificationSize"))
        return;
    selectPrintAlbumSizePopUpButtonPressed();
    if (!selectStored(m_albumNameComboBox, "albumName"))
        return;
    albumNamePressed();
    if (stored.contains(key("albumSubtype"))
        && selectStored(m_albumSubtypeComboBox, "albumSubtype"))
        albumSubtypePressed();
}

void AlbumSpecificationsView::checkForNewDataBaseVersion()
{
    if (!m_albumSpecifications || m_usedAlbumVersion == m_albumSpecifications->activeDataBaseName())
        return;
    const QString company = m_albumCompanyComboBox->currentText();
    // Keeps the shown company if the new catalogue still has it and otherwise takes the first. The
    // levels below are then rebuilt and return to their first entries.
    fillCompanies(company);
    albumCompanyPressed();
    // Recorded after the refill, so further calls return at once until the active catalogue
    // changes again.
    m_usedAlbumVersion = m_albumSpecifications->activeDataBaseName();
}
