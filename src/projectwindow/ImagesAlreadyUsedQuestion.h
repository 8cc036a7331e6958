#pragma once
#include <foundation/AlertService.h>

#include <QString>
#include <QStringList>

#include <functional>

class AlbumManager;
class QWidget;

/// The question asked before images that the album already shows go into it once more.
namespace ImagesAlreadyUsedQuestion {

/// Makes the alert from its buttons, in their order: keep the album, always allow, allow once.
using AlertMaker = std::function<AlertWithHelp(const QStringList &buttons)>;

/// True when the images may go in: none is placed yet, the lasting setting allows it, or the
/// user allows it ("Always" stores the setting). The default button keeps the album as it is.
bool allowDroppingWithUUIDs(const AlbumManager *album, const QStringList &uuids,
                            const AlertMaker &makeAlert, QWidget *parent);

} // namespace ImagesAlreadyUsedQuestion
