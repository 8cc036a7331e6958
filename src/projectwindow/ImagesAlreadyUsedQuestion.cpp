#include "ImagesAlreadyUsedQuestion.h"

#include <album/AlbumManager.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>

#include <QWidget>

#include <algorithm>

namespace ImagesAlreadyUsedQuestion {

bool allowDroppingWithUUIDs(const AlbumManager *album, const QStringList &uuids,
                            const AlertMaker &makeAlert, QWidget *parent)
{
    DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
    if (defaults.allowImagesUsedMoreThanOnce())
        return true;
    const bool placed =
        album && std::any_of(uuids.cbegin(), uuids.cend(),
                             [album](const QString &uuid) { return album->isUUIDinTimeline(uuid); });
    if (!placed)
        return true;
    // The default answer places nothing, and its button says so.
    AlertWithHelp alert = makeAlert({localized("DontPlaceAlertButton"),
                                     localized("AlwaysAllowAlertButton"),
                                     localized("AllowThisTimeAlertButton")});
    alert.request().parentWindow = parent;
    // Escape places nothing and changes no setting.
    alert.withEscapeButton(0);
    switch (alert.runModal()) {
    case AlertSecondButtonReturn:
        defaults.setAllowImagesUsedMoreThanOnce(true);
        return true;
    case AlertThirdButtonReturn:
        return true;
    default:
        return false;
    }
}

} // namespace ImagesAlreadyUsedQuestion
