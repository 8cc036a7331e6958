#pragma once
#include <QString>
#include <QUrl>

/// The key under which a project's cloud-proofing state is kept (in the proofing store, the
/// settings and the refresh requests): the absolute text of the project file's address as the
/// document took it, "file:" with percent escapes. The document, the start window and the
/// proofing manager all form it here.
inline QString proofingProjectKey(const QUrl &projectFileURL)
{
    return projectFileURL.toString(QUrl::FullyEncoded);
}
