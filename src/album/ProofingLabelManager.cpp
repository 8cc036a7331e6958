/*
 * Maps a status text to its icon type by exact, case-sensitive comparison, so "OK" falls through
 * to ProofingLabelOther.
 */
#include "ProofingLabelManager.h"

namespace ProofingLabelManager {

qint32 getProofingTypeForString(const QString &status)
{
    if (status == QLatin1String("ok"))
        return ProofingLabelOk;
    if (status == QLatin1String("alert"))
        return ProofingLabelAlert;
    if (status == QLatin1String("waiting"))
        return ProofingLabelWaiting;
    return ProofingLabelOther;
}

} // namespace ProofingLabelManager
