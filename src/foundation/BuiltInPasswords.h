#pragma once
#include <QString>

/// The stores protected by the program's own passwords.
enum class PasswordRole {
    Project,    // project files
    Schema,     // the JSON schemas of the project file versions
    Library,    // template library files and cached template-index databases
    Catalogue,  // the album-companies catalogue
    Usage,      // template usage stores
    Log,        // usage-metrics files and the user-action log
    Stylesheet, // the IDML export stylesheet
};

/// The built-in passwords. Only their scrambled blocks are compiled in (a build may name its
/// own blocks source with FOLVARA_PASSWORD_BLOCKS_SOURCE); each is decoded when asked for.
/// Never log, show or store what this returns.
///
/// Whoever holds the program can recover these passwords, so the files they protect are safe
/// from casual reading and from undetected change, not from a determined reader.
class BuiltInPasswords
{
public:
    static QString password(PasswordRole role);
    /// The number of characters of the role's password (64, 64, 16, 26, 64, 64, 64).
    static int passwordLength(PasswordRole role);
};
