#pragma once
// What the program and its web-engine module agree on beyond WebEngine.h: the module's one
// entry function.
#include "WebEngine.h"

extern "C" {
/// How the module writes to the program's log (it links none of the program's libraries).
using WebEngineModuleLog = void (*)(const QString &message);
/// Makes the profile. The caller keeps it until the application ends.
using WebEngineModuleEntry = WebEngine::Profile *(*)(const WebEngine::ProfileSetup *setup,
                                                     WebEngineModuleLog log);
}

inline constexpr char kWebEngineModuleName[] = "folvara_webengine";
inline constexpr char kWebEngineModuleEntry[] = "folvaraMakeWebEngineProfile";
