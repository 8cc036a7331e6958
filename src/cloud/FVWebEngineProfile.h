#pragma once
#include <QByteArray>

class QWebEngineProfile;

/// The web profile of the program's cloud-proofing pages: in memory only, scripts on,
/// plug-ins off, third-party cookies refused, and emptied with the shared cookie store when
/// the user logs out (HTTPCookieStorage's clear hook). Main thread.
namespace FVWebEngineProfile {

/// The one profile, made on first use and kept until the application ends.
QWebEngineProfile *sharedProfile();
/// Registers a scheme by which pages call the program (no network access, no loading of its
/// addresses as documents). Must run before the QApplication exists.
void registerAppScheme(const QByteArray &scheme);

} // namespace FVWebEngineProfile
