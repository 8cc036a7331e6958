#pragma once
#include "ProofingImageNumber.h"

#include <QList>

/// The album's proofing numbers: at most one record per timeline element, in the order they
/// were added. It is not an archived object of its own: it writes its list into the album's
/// archive under "proofing_image_number_manager" and is read back from there.
class ProofingImageNumbersManager final
{
public:
    static constexpr const char *kArchiveKey = "proofing_image_number_manager";

    ProofingImageNumbersManager() = default;
    /// The list under kArchiveKey of the album's archive; empty without the key.
    explicit ProofingImageNumbersManager(KeyedUnarchiver &coder);

    const QList<ProofingImageNumberPtr> &imageNumberArray() const { return m_imageNumberArray; }
    /// The first record of that element, or null.
    ProofingImageNumberPtr proofingImageNumberByUUID(const QString &uuid) const;
    /// Its position, or -1.
    qint64 proofingImageNumberPositionByUUID(const QString &uuid) const;
    /// Replaces the record of the same element in its place, or appends; null is ignored.
    void addProofingNumbers(const ProofingImageNumberPtr &number);
    qint64 proofinNumberCount() const { return m_imageNumberArray.size(); }
    void clear() { m_imageNumberArray.clear(); }

    /// Writes kArchiveKey into the album's archive.
    void encodeWithCoder(KeyedArchiver &coder) const;

private:
    QList<ProofingImageNumberPtr> m_imageNumberArray;
};
