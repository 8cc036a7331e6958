#pragma once
#include <QString>
#include <QUrl>

#include <optional>

/// An address handed to the program under its own scheme, as the cloud-proofing site sends
/// it: "com-veltrane-folvara://edit_album/?package_id=<id>".
struct OpenApplicationURL
{
    static constexpr const char *kScheme = "com-veltrane-folvara";
    static constexpr const char *kEditAlbumAction = "edit_album";
    static constexpr qsizetype kMaxPackageIdLength = 64;
    static constexpr qsizetype kMaxAddressLength = 4096;

    /// The second-to-last "/"-separated part of the address without its query.
    QString action;
    /// 1 to 64 letters, digits, "_" or "-"; empty when the address has none (or a bad one).
    QString packageId;

    /// The parts of an address of the program's scheme; none for any other address. The
    /// query's parameters are split before their escapes are decoded, so an escaped "&" or "="
    /// stays inside its value.
    static std::optional<OpenApplicationURL> parse(const QString &text);
    bool isEditAlbum() const
    {
        return action == QLatin1String(kEditAlbumAction) && !packageId.isEmpty();
    }
    friend bool operator==(const OpenApplicationURL &, const OpenApplicationURL &) = default;
};
