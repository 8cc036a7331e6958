// Menu items and outside services shared by the timeline's and the image grid's menus.
#include "ImageMenuCommands.h"

#include <foundation/AlertService.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <foundation/Utilities+SystemQueries.h>
#include <platform/CrashReportClient.h>
#include <platform/Log.h>
#include <ui/collection/AnimatedTableView.h>
#include <ui/collection/CollectionMenus.h>

#include <QAction>
#include <QFileInfo>
#include <QWidget>

#include <exception>

namespace ImageMenuCommands {

Services Services::standard()
{
    return {.revealInFileManager = [](const QString &path) { Utilities::openPathInFinder(path); },
            .openWithApplication = [](const QStringList &files, const QString &application) {
                return Utilities::openFiles(files, application);
            }};
}

Services &sharedServices()
{
    static Services services = Services::standard();
    return services;
}

QList<QAction *> actionsForItems(QObject *parent, const QList<Item> &items)
{
    QList<QAction *> actions;
    for (const Item &item : items) {
        if (item.isSeparator()) {
            actions.append(CollectionMenus::createSeparator(parent));
            continue;
        }
        QAction *action =
            CollectionMenus::createMenuItem(parent, LocalizedStrings::text(item.key), item.key,
                                            item.enabled, item.keyEquivalent, item.modifierFlags);
        if (item.checkable) {
            action->setCheckable(true);
            action->setChecked(item.checked);
        }
        actions.append(action);
    }
    return actions;
}

void runContextMenu(AnimatedTableView *view, const QList<QAction *> &actions)
{
    if (QAction *chosen = CollectionMenus::showPopupMenu(view, actions))
        view->onPopupMenu(chosen);
    for (QAction *action : actions)
        action->deleteLater();
}

QString keyOfAction(const QAction *item, const QStringList &candidateKeys)
{
    if (!item)
        return {};
    const QString data = item->data().toString();
    if (candidateKeys.contains(data))
        return data;
    // Main-menu items carry no key: they are known by their title.
    for (const QString &key : candidateKeys) {
        if (item->text() == LocalizedStrings::text(key))
            return key;
    }
    return {};
}

bool applyValidation(QAction *item, const Validation &validation)
{
    if (!item)
        return validation.enabled;
    // The key goes with the title: commands are dispatched by it.
    if (!validation.titleKey.isEmpty()) {
        item->setData(validation.titleKey);
        item->setText(LocalizedStrings::text(validation.titleKey));
    }
    if (validation.checked) {
        item->setCheckable(true);
        item->setChecked(*validation.checked);
    }
    item->setEnabled(validation.enabled);
    return validation.enabled;
}

bool openFilesInExternalEditor(const QStringList &paths, QWidget *alertParent)
{
    const QString editor = DefaultsCenter::sharedInstance().adobePhotoshopAppPath();
    // Running copies of the editor cannot be asked for here: the chosen one is started.
    const QFileInfo editorInfo(editor);
    QStringList files;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (info.isAbsolute() && info.isFile())
            files.append(info.canonicalFilePath());
    }
    if (files.isEmpty())
        return false;
    bool started = false;
    try {
        if (!editor.isEmpty() && editorInfo.isFile() && editorInfo.isExecutable()) {
            const Services &services = sharedServices();
            started = services.openWithApplication
                          && services.openWithApplication(files, editorInfo.absoluteFilePath());
        }
    } catch (const std::exception &error) {
        CrashReportClient::shared().report(QStringLiteral("error"), Q_FUNC_INFO, __FILE__, __LINE__,
                                           QString::fromUtf8(error.what()));
        return false;
    }
    if (!started) {
        FV_LOG(QStringLiteral("The external editor %1 did not start.").arg(editor));
        AlertWithHelp alert = AlertWithHelp::plainAlertWithMessageText(
            localized("ExternalEditorDidNotStartAlertTitle"), {localized("OkPopupAlertButton")},
            editor);
        alert.request().parentWindow = alertParent ? alertParent->window() : nullptr;
        alert.runModal();
    }
    return started;
}

} // namespace ImageMenuCommands
