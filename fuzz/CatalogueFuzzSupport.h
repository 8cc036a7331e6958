#pragma once
// The catalogue the catalogue and presets targets share: made once, with a web client whose
// service is a closed local port (no event loop runs, so no request is ever answered).
#include <album/AlbumSpecifications.h>
#include <webapi/FVWebAPI.h>

#include <QStringList>

namespace Fuzz {

inline AlbumSpecifications &catalogue()
{
    static AlbumSpecifications *instance = [] {
        FVWebAPI::setServiceHosts(QStringLiteral("http://127.0.0.1:9"),
                                  QStringLiteral("http://127.0.0.1:9"));
        AlbumSpecifications::Setup setup;
        setup.arguments = QStringList{QStringLiteral("folvara")};
        return new AlbumSpecifications(setup);
    }();
    return *instance;
}

} // namespace Fuzz
