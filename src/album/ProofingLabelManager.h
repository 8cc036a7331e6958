#pragma once
#include <QString>

/// The icon type of a project's stored cloud-proofing status text.
namespace ProofingLabelManager {

enum ProofingLabelType : qint32 {
    ProofingLabelOk = 0,
    ProofingLabelAlert = 1,
    ProofingLabelWaiting = 2,
    ProofingLabelOther = 3,
};

/// "ok", "alert" and "waiting" exactly; anything else, no text included, is ProofingLabelOther.
qint32 getProofingTypeForString(const QString &status);

} // namespace ProofingLabelManager
