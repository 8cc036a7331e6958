/*
 * Builds the agreement window on first request and turns its three ways out, Accept, Decline and
 * the close button, into two outcomes. Accepting stores the setting, sets m_accepted and hides the
 * window; declining asks first, then hides the window and calls the terminate callback. The event
 * filter sends a close down the decline path as long as m_accepted is false. The text view and the
 * buttons are children of the window, so their pointers are null until window() has run once.
 */
#include "LicenseAgreementWindowController.h"

#include <ui/controls/DefaultButtonKeys.h>
#include <foundation/AlertService.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <platform/Log.h>
#include <platform/UserDefaults.h>
#include <platform/ResourceLocator.h>

#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// The agreement is a resource the program ships; a larger file is not it.
constexpr qint64 kMaxAgreementSize = 1024 * 1024;

} // namespace

LicenseAgreementWindowController::LicenseAgreementWindowController(std::function<void()> terminate,
                                                                   QObject *parent)
    : QObject(parent)
    , m_terminate(std::move(terminate))
{
}

LicenseAgreementWindowController::~LicenseAgreementWindowController() = default;

QWidget *LicenseAgreementWindowController::window()
{
    // A controller that is not asked for its window creates no widgets; later calls return the
    // same window.
    if (!m_window)
        windowDidLoad();
    return m_window.get();
}

QString LicenseAgreementWindowController::agreementText()
{
    QFile file(ResourceLocator::pathForResource(QStringLiteral("EULA"), QStringLiteral("html")));
    // The size is checked before opening, so an oversized file is not read into memory: 1048576
    // bytes still pass, one more returns the empty text.
    if (file.fileName().isEmpty() || file.size() > kMaxAgreementSize
        || !file.open(QIODevice::ReadOnly)) {
        FV_LOG(QStringLiteral("the end-user agreement cannot be read"));
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

void LicenseAgreementWindowController::windowDidLoad()
{
    // Created without a parent, so that m_window is its only owner.
    m_window = std::make_unique<QWidget>(nullptr, Qt::Dialog | Qt::WindowTitleHint
                                                      | Qt::WindowCloseButtonHint);
    m_window->setObjectName(QStringLiteral("LicenseAgreementWindow"));
    DefaultButtonKeys::install(m_window.get());
    m_window->resize(640, 540);
    m_window->setMinimumSize(480, 360);

    auto *heading =
        new QLabel(LocalizedStrings::text("UserLicenseAgreementHeading"), m_window.get());
    QFont headingFont = heading->font();
    headingFont.setPixelSize(15);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    heading->setWordWrap(true);

    m_licenseAgrrementTextView = new QTextBrowser(m_window.get());
    m_licenseAgrrementTextView->setObjectName(QStringLiteral("licenseAgrrementTextView"));
    // Without this a click on a link would load its target in place of the agreement.
    m_licenseAgrrementTextView->setOpenLinks(false);
    m_licenseAgrrementTextView->setPlainText(LocalizedStrings::text("UserLicenseAgreementMissing"));

    m_declineButton =
        new QPushButton(LocalizedStrings::text("DeclineLicenseButton"), m_window.get());
    m_declineButton->setObjectName(QStringLiteral("declineButton"));
    m_acceptButton = new QPushButton(LocalizedStrings::text("AcceptLicenseButton"), m_window.get());
    m_acceptButton->setObjectName(QStringLiteral("acceptButton"));
    m_acceptButton->setDefault(true);
    connect(m_acceptButton, &QPushButton::clicked, this,
            &LicenseAgreementWindowController::onAcceptLicense);
    connect(m_declineButton, &QPushButton::clicked, this,
            &LicenseAgreementWindowController::onDeclineLicense);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_declineButton);
    buttons->addWidget(m_acceptButton);
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(12);
    layout->addWidget(heading);
    layout->addWidget(m_licenseAgrrementTextView, 1);
    layout->addLayout(buttons);

    // From here on the window's close events reach eventFilter() first.
    m_window->installEventFilter(this);
    m_window->setWindowTitle(LocalizedStrings::text("UserLicenseAgreement"));
    // An unreadable agreement keeps the window's own text; accepting still works.
    const QString text = agreementText();
    if (!text.isEmpty())
        m_licenseAgrrementTextView->setHtml(text);
}

void LicenseAgreementWindowController::onAcceptLicense()
{
    DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
    defaults.setIsAcceptedLicenseAgreement(true);
    // Written out at once, so the choice does not wait for a later save.
    defaults.userDefaults().synchronize();
    // Lets a later close event pass through eventFilter() without the question about quitting.
    m_accepted = true;
    if (m_window)
        m_window->hide();
}

void LicenseAgreementWindowController::onDeclineLicense()
{
    const int choice =
        AlertWithHelp::plainAlertWithMessageText(LocalizedStrings::text("QuitApplicationTitle"),
                                                 {LocalizedStrings::text("YesPopupAlertButton"),
                                                  LocalizedStrings::text("NoPopupAlertButton")},
                                                 QString())
            .withEscapeButton(1)
            .runModal();
    // Any answer but the first button, Yes, leaves the window up and the program running.
    if (choice != AlertFirstButtonReturn)
        return;
    // Hidden rather than closed: a close event would come back through eventFilter() and ask
    // again, as m_accepted is still false.
    if (m_window)
        m_window->hide();
    if (m_terminate)
        m_terminate();
}

bool LicenseAgreementWindowController::eventFilter(QObject *watched, QEvent *event)
{
    // Closing the window is declining: it stays up unless the user quits.
    if (watched == m_window.get() && event->type() == QEvent::Close && !m_accepted) {
        // A close event starts out accepted, so returning true alone would still let the window
        // close.
        event->ignore();
        onDeclineLicense();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
