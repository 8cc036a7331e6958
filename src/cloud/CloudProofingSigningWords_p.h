#pragma once
#include <QString>

/// The values the upload signing shares with the service, decoded from their scrambled blocks
/// each time they are asked for. Never log, show or store them.
struct CloudProofingSigningWords
{
    QString requestPrefix;
    QString requestSuffix;
    QString replyPrefix;
    QString replySuffix;
    QString requestSalt;

    /// The values of this build.
    static CloudProofingSigningWords current();
};
