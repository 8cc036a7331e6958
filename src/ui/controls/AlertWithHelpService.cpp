#include "AlertWithHelpService.h"

#include "AlertWithHelpDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QWidget>

namespace {

// An alert that names no window belongs to the one the user is working in: the top modal
// window, else the active one. Without a window of its own the window system would stack it
// over an invisible group window, away from what it is about.
QWidget *windowTheUserIsIn()
{
    for (QWidget *candidate : {QApplication::activeModalWidget(), QApplication::activeWindow()}) {
        if (candidate && candidate->isVisible() && !(candidate->windowType() == Qt::Popup))
            return candidate->window();
    }
    return nullptr;
}

} // namespace

AlertResponse AlertWithHelpService::runModal(const AlertRequest &alert)
{
    QWidget *window = qobject_cast<QWidget *>(alert.parentWindow.data());
    const bool sheet = window != nullptr;
    window = window ? window->window() : windowTheUserIsIn();
    std::unique_ptr<AlertWithHelpDialog> owned = AlertWithHelpDialog::alertForRequest(alert, window);
    // A window that goes while its alert is up takes the alert with it.
    const QPointer<AlertWithHelpDialog> dialog = owned.get();
    if (window)
        owned.release();
    // A sheet holds back only its own window; every other alert the whole program.
    dialog->setWindowModality(sheet && !alert.applicationModal ? Qt::WindowModal
                                                                : Qt::ApplicationModal);
    AlertResponse response;
    response.buttonNumber = dialog->runModal();
    if (!dialog)
        return response;
    response.suppressionButtonChecked = dialog->checkBox() && dialog->checkBox()->isChecked();
    if (window)
        delete dialog.data();
    return response;
}
