#pragma once
// The edits of the desktop's recently-used list (XBEL) live in a module opened by the first
// one, so that start-up loads no XML document library; this is what the program and the
// module agree on.
#include <QByteArray>
#include <QString>

inline constexpr char kXbelModuleName[] = "folvara_xbel";
inline constexpr char kXbelModuleEntry[] = "folvaraXbelEditor";

class XbelEditor
{
public:
    enum class Result {
        Changed,
        Unchanged,
        Unreadable, // not an XBEL list we can change safely: left as it is
    };

    /// Adds `href` (or counts one more use of it) for the application, at time `stamp`.
    /// `document` empty makes a new list.
    virtual Result addFile(QByteArray &document, const QString &href, const QString &mimeType,
                           const QString &applicationName, const QString &exec,
                           const QString &stamp) = 0;
    /// Takes the application out of every entry; entries no other program uses go.
    virtual Result removeApplicationEntries(QByteArray &document,
                                            const QString &applicationName) = 0;

protected:
    ~XbelEditor() = default;
};

using XbelEditorEntry = XbelEditor *(*)();
