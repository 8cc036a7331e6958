#include "AlertWithHelpService.h"

#include "AlertWithHelpDialog.h"

#include <QCheckBox>
#include <QWidget>

AlertResponse AlertWithHelpService::runModal(const AlertRequest &alert)
{
    QWidget *window = qobject_cast<QWidget *>(alert.parentWindow.data());
    if (window)
        window = window->window();
    std::unique_ptr<AlertWithHelpDialog> dialog =
        AlertWithHelpDialog::alertForRequest(alert, window);
    if (window)
        dialog->setWindowModality(Qt::WindowModal);
    AlertResponse response;
    response.buttonNumber = dialog->runModal();
    response.suppressionButtonChecked = dialog->checkBox() && dialog->checkBox()->isChecked();
    return response;
}
