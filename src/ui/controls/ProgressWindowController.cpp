/*
 * Runs a modal progress window for work that reports from elsewhere. The update methods wrap their
 * changes in closures and pass them through onMainThread(), while window(),
 * startProgressWithPercentage() and runModal() touch widgets directly and belong on the GUI
 * thread. The window is built on first use, so the closures check for it before they change
 * anything. close() ends the modal run through closeProgrammatically() and done(), which leads to
 * windowClosed; when no window is visible it leaves m_closeRequested for runModal() to find.
 */
#include "ProgressWindowController.h"

#include "ModalRun.h"
#include "ProgressWindowControllerDelegate.h"

#include <foundation/LocalizedStrings.h>

#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

/// The progress window: the user cannot close it; only its work does.
class ProgressWindow final : public QDialog
{
public:
    explicit ProgressWindow(ProgressWindowController *controller)
        : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
        , m_controller(controller)
    {
        setObjectName(QStringLiteral("ProgressWindowController"));
    }
    // Opens the gate in done() for the length of this call only, so the same window refuses to
    // close again when shown later.
    void closeProgrammatically()
    {
        m_closing = true;
        if (isVisible())
            done(QDialog::Accepted);
        m_closing = false;
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape) {
            // Escape is Cancel where Cancel is offered; otherwise the window stays until its
            // work ends.
            event->accept();
            QPushButton *cancel = m_controller->cancelButton();
            if (cancel && cancel->isVisible() && cancel->isEnabled())
                cancel->click();
            // Returns without the base class, whose handling of Escape would reject the dialog.
            return;
        }
        QDialog::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent *event) override
    {
        // A close request from the window system is refused here. One made in code goes on to
        // QDialog, which calls reject() and so ends in done().
        if (!m_closing && event->spontaneous()) {
            event->ignore();
            return;
        }
        QDialog::closeEvent(event);
    }
    // QDialog's accept() and reject() both end here, so this one check holds the window open
    // against all of them.
    void done(int result) override
    {
        if (!m_closing)
            return;
        QDialog::done(result);
        // Comes after the base call, so windowClosed is emitted with the dialog already hidden,
        // though exec() has not yet returned.
        m_controller->windowWillClose();
    }

private:
    ProgressWindowController *m_controller; // owns this window
    bool m_closing = false;
};

} // namespace

ProgressWindowController::ProgressWindowController(QObject *parent)
    : QObject(parent)
    , m_guard(Dispatch::guardContext(this))
{
}

ProgressWindowController::~ProgressWindowController() = default;

// Builds the window on the first call; later calls return the same one, which the controller keeps
// owning.
QDialog *ProgressWindowController::window()
{
    if (!m_window)
        windowDidLoad();
    return m_window.get();
}

void ProgressWindowController::windowDidLoad()
{
    m_window = std::make_unique<ProgressWindow>(this);
    m_statusLabel = new QLabel(m_window.get());
    m_statusLabel->setObjectName(QStringLiteral("statusLabel"));
    // Status texts come from callers, and plain text keeps characters such as < from being read as
    // markup.
    m_statusLabel->setTextFormat(Qt::PlainText);
    m_progressIndicator = new QProgressBar(m_window.get());
    m_progressIndicator->setObjectName(QStringLiteral("progressIndicator"));
    m_progressIndicator->setRange(0, 100);
    m_progressIndicator->setTextVisible(false);
    m_percentageTextField = new QLabel(m_window.get());
    m_percentageTextField->setObjectName(QStringLiteral("percentageTextField"));
    m_percentageTextField->setMinimumWidth(40);
    m_percentageTextField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_cancelButton = new QPushButton(localized("CancelButtonTitle"), m_window.get());
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // Push buttons in a dialog are auto-default otherwise, and Return would press Cancel.
    m_cancelButton->setAutoDefault(false);
    connect(m_cancelButton, &QPushButton::clicked, this,
            &ProgressWindowController::cancelButtonPressed);

    auto *bar = new QHBoxLayout;
    bar->addWidget(m_progressIndicator, 1);
    bar->addWidget(m_percentageTextField);
    bar->addWidget(m_cancelButton);
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(20, 16, 20, 16);
    layout->addWidget(m_statusLabel);
    layout->addLayout(bar);

    setWindowLocalizedStrings();
    m_progressIndicator->setValue(0);
    updateProgressOnMainThreadWithPercentage(0);
    // Applies a type that was set before the window existed. It follows the general title above
    // because some types replace or clear that title.
    updateWithType(m_type);
    m_cancelButton->setHidden(!m_isCancelButtonAvailable);
    m_cancelButton->setEnabled(m_isCancelButtonAvailable);
    // The width is the window's own, whatever its contents ask for.
    m_window->setFixedWidth(m_isCancelButtonAvailable ? kWidthWithCancel : kWidthWithoutCancel);
    m_window->adjustSize();
}

void ProgressWindowController::setWindowLocalizedStrings()
{
    if (m_window)
        m_window->setWindowTitle(QStringLiteral("%1...").arg(localized("ImportingImages")));
}

void ProgressWindowController::cancelButtonPressed()
{
    // Set before the delegate is told, so code that reads the flag during the callback already
    // sees the request.
    m_isCancellationRequested.store(true);
    if (m_cancelButton)
        m_cancelButton->setEnabled(false);
    if (m_delegate)
        m_delegate->onCancelButtonPressed();
}

// Sets the bar directly instead of through onMainThread(). The value is rounded and held within 0
// to 100, and NaN or infinity counts as 0: 41.6 gives 42, 130 gives 100.
void ProgressWindowController::startProgressWithPercentage(double percentage)
{
    window();
    m_progressIndicator->setValue(
        qBound(0, int(std::lround(std::isfinite(percentage) ? percentage : 0.0)), 100));
    switch (m_type) {
    case ImportingImages:
        m_statusLabel->setText(localized("ImportingImages") + QStringLiteral("..."));
        break;
    case ExportingSpreads:
        m_statusLabel->setText(localized("ExportingSpreads") + QStringLiteral("..."));
        break;
    case CopyingResources:
        m_statusLabel->setText(localized("CopyingResources"));
        break;
    default:
        break;
    }
}

// The closures hold a bare this, so each goes out together with m_guard, the context made for this
// controller in the constructor.
void ProgressWindowController::onMainThread(std::function<void()> change)
{
    Dispatch::deliver(m_guard, std::move(change));
}

void ProgressWindowController::updateProgressWithPercentage(double percentage)
{
    const float value = float(percentage);
    onMainThread([this, value] { updateProgressOnMainThreadWithPercentage(value); });
}

// Sent as two separate changes, the text first and then the percentage.
void ProgressWindowController::updateProgressWithPercentage(double percentage,
                                                            const QString &status)
{
    onMainThread([this, status] {
        if (m_statusLabel)
            m_statusLabel->setText(status);
    });
    updateProgressWithPercentage(percentage);
}

// The percentage comes from the counts, so 3 of 12 gives 25. The overload below takes a value of
// the caller's own, for work in which the images are only a part.
void ProgressWindowController::updateProgressWithCountOfLoadedImages(qint64 loaded, qint64 total)
{
    // No images counted yet is no progress, not a division by zero.
    const double value = total == 0 ? 0.0 : 100.0 * double(loaded) / double(total);
    updateProgressWithCountOfLoadedImages(loaded, total, value);
}

void ProgressWindowController::updateProgressWithCountOfLoadedImages(qint64 loaded, qint64 total,
                                                                     double progressValue)
{
    // m_statusString is read when the closure runs, not when it is queued, so it matches the type
    // set by then. Passing all three texts to one arg() call keeps a percent sign in the status
    // from being taken for a place marker.
    onMainThread([this, loaded, total] {
        if (m_statusLabel)
            m_statusLabel->setText(
                QStringLiteral("%1 %2/%3...")
                    .arg(m_statusString, QString::number(loaded), QString::number(total)));
    });
    updateProgressWithPercentage(progressValue);
    onMainThread([this] {
        if (m_window)
            m_window->update();
    });
}

void ProgressWindowController::updateWithStatusString(const QString &status)
{
    onMainThread([this, status] {
        if (!m_statusLabel)
            return;
        m_statusLabel->setText(status);
        m_statusLabel->adjustSize();
    });
}

void ProgressWindowController::updateWithStatus(const QString &status)
{
    updateWithStatusString(status);
    onMainThread([this] {
        if (m_window) {
            m_progressIndicator->update();
            m_window->update();
        }
    });
}

// Without a window only the type is kept, and windowDidLoad() calls this again once the widgets
// exist.
void ProgressWindowController::updateWithType(quint32 type)
{
    m_type = type;
    if (!m_window)
        return;
    switch (type) {
    case Indeterminate:
        // A range of 0 to 0 turns the bar into Qt's busy indicator; a percentage would mean
        // nothing then, so its label is hidden.
        m_progressIndicator->setRange(0, 0);
        m_window->setWindowTitle(QString());
        m_percentageTextField->hide();
        m_statusString.clear();
        break;
    case ImportingImages:
        m_progressIndicator->setRange(0, 100);
        m_statusString = localized("ImportingImage");
        break;
    case ExportingSpreads:
        m_window->setWindowTitle(localized("ExportingSpreads"));
        m_statusString = localized("ExportingSpread");
        break;
    case CopyingResources:
        m_statusString = localized("CopyingResourcesStatusString");
        break;
    default:
        break;
    }
}

void ProgressWindowController::closeOnMainThreadAndWait()
{
    Dispatch::mainSync([this] { close(); });
}

void ProgressWindowController::runModal()
{
    // Built first because the owner is looked up through m_window below.
    window();
    // Work that ended before the modal run began ends it at once.
    if (m_closeRequested)
        return;
    // The window the work is about is drawn under the progress window, and has the keyboard
    // back once it goes.
    const QPointer<QWidget> owner = m_window->parentWidget() ? m_window->parentWidget()->window()
                                                             : ModalRun::windowTheUserIsIn();
    ModalRun::waitUntilDrawn(owner);
    // The work may have ended meanwhile.
    if (m_closeRequested)
        return;
    // Blocks in a nested event loop, in which queued progress changes still run and repaint, until
    // done() lets the dialog go. The owner is held in a QPointer because it may be destroyed
    // during that time.
    m_window->exec();
    ModalRun::returnFocusTo(owner);
}

// With no visible window there is nothing to end, so the request is remembered and runModal()
// returns without showing one.
void ProgressWindowController::close()
{
    if (!m_window || !m_window->isVisible()) {
        m_closeRequested = true;
        return;
    }
    // The cast holds because windowDidLoad() puts a ProgressWindow into m_window.
    static_cast<ProgressWindow *>(m_window.get())->closeProgrammatically();
}

void ProgressWindowController::windowWillClose()
{
    if (m_window)
        m_window->update();
    Q_EMIT windowClosed();
}

// Negative and non-finite values count as 0. Only the bar has an upper limit: 130 reads as 130% in
// the label while the bar stands at 100.
void ProgressWindowController::updateProgressOnMainThreadWithPercentage(double percentage)
{
    if (!m_window)
        return;
    const double value = std::isfinite(percentage) ? qMax(0.0, percentage) : 0.0;
    m_percentageTextField->setText(QString::asprintf("%.0f%%", value));
    // A maximum of 0 marks the busy indicator, whose value is left alone.
    if (m_progressIndicator->maximum() > 0)
        m_progressIndicator->setValue(qBound(0, int(std::lround(value)), 100));
    m_percentageTextField->update();
    m_progressIndicator->update();
}
