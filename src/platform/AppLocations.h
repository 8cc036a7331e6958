#pragma once
#include <QString>

/// Where the program keeps its files on this system. With FOLVARA_HOME set (read on every call,
/// so tests can change it) every location moves under that one folder. Nothing is created here;
/// the paths service of the foundation makes the folders it needs.
namespace AppLocations {
/// Application support: normally ~/.local/share/Folvara, else $FOLVARA_HOME/data.
QString applicationSupportDirectory();
/// Settings: normally ~/.config/Folvara, else $FOLVARA_HOME/config.
QString settingsDirectory();
/// The user's home folder, else $FOLVARA_HOME/home.
QString homeDirectory();
/// The temporary folder, else $FOLVARA_HOME/tmp.
QString temporaryDirectory();
/// The value of FOLVARA_HOME, empty when it is not set.
QString folvaraHome();
} // namespace AppLocations
