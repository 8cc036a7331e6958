#pragma once
#include <QString>
#include <QVariant>
#include <QVariantMap>

/// Where the export options keep the export windows' folders. The print folder lies at the top
/// level of the options; the proofing folder inside the proofing export's own values, as the
/// project file stores them. Everything that reads or repairs them goes through here.
namespace ExportFolders {

inline constexpr const char *kPrintFolderKey = "stored_export_folder";
inline constexpr const char *kProofingValuesKey = "stored_export_proofing_values";
inline constexpr const char *kProofingFolderKey = "stored_export_proofing_folder";

inline QVariant printFolder(const QVariantMap &options)
{
    return options.value(QString::fromLatin1(kPrintFolderKey));
}

inline void setPrintFolder(QVariantMap &options, const QString &folder)
{
    options.insert(QString::fromLatin1(kPrintFolderKey), folder);
}

inline QVariant proofingFolder(const QVariantMap &options)
{
    return options.value(QString::fromLatin1(kProofingValuesKey))
        .toMap()
        .value(QString::fromLatin1(kProofingFolderKey));
}

/// Sets the folder in the proofing values, which are made when there are none.
inline void setProofingFolder(QVariantMap &options, const QString &folder)
{
    const QString valuesKey = QString::fromLatin1(kProofingValuesKey);
    QVariantMap values = options.value(valuesKey).toMap();
    values.insert(QString::fromLatin1(kProofingFolderKey), folder);
    options.insert(valuesKey, values);
}

} // namespace ExportFolders
