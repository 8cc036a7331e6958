#include "AlertWithHelpService.h"

#include "AlertWithHelpDialog.h"
#include "ModalRun.h"

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QWidget>

AlertResponse AlertWithHelpService::runModal(const AlertRequest &alert)
{
    QWidget *window = qobject_cast<QWidget *>(alert.parentWindow.data());
    const bool sheet = window != nullptr;
    // An alert that names no window belongs to the one the user is working in. Without a window
    // of its own the window system would stack it over an invisible group window, away from
    // what it is about.
    window = window ? window->window() : ModalRun::windowTheUserIsIn();
    // A question about a window in the back brings that window to the front: the user sees
    // which album it is about.
    if (sheet && window && window->isVisible() && !window->isActiveWindow()
        && !QApplication::activeModalWidget())
        ModalRun::bringToFront(window);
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
