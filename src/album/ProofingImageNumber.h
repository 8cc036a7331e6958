#pragma once
#include <platform/KeyedArchive.h>

#include <QString>

#include <memory>

class ProofingImageNumber;
using ProofingImageNumberPtr = std::shared_ptr<ProofingImageNumber>;

/// The number and caption shown for one placed image after a cloud-proofing upload. `uuid` is
/// the identifier of the image's timeline element, not the image identifier.
class ProofingImageNumber final : public Archivable
{
public:
    static constexpr const char *kArchiveClassName = "ProofingImageNumber";

    /// `initWithUUID:`: number 0, no caption.
    explicit ProofingImageNumber(const QString &uuid = QString());
    /// Missing keys give no text and the number 0.
    explicit ProofingImageNumber(KeyedUnarchiver &coder);

    QString uuid() const { return m_uuid; }
    void setUuid(const QString &uuid) { m_uuid = uuid; }
    qint64 proofingImageNumber() const { return m_proofingImageNumber; }
    void setProofingImageNumber(qint64 number) { m_proofingImageNumber = number; }
    /// Null while there is none.
    QString proofingImageCaption() const { return m_proofingImageCaption; }
    void setProofingImageCaption(const QString &caption) { m_proofingImageCaption = caption; }

    QString archiveClassName() const override { return QString::fromLatin1(kArchiveClassName); }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    static ArchiveFactory archiveFactory();

private:
    QString m_uuid;
    qint64 m_proofingImageNumber = 0;
    QString m_proofingImageCaption;
};
