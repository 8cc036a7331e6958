#pragma once
#include <QString>
#include <QStringList>

/// The shipped library designs made larger: every page and spread layout copied `copies` times
/// under new ids by the real library tool, written as `<root>/<name>/<name>.db`. Returns the
/// files in the order of `names`; empty, with the reason in *error, when one cannot be made.
/// A `spreadCopies` above 0 copies the spread layouts that many times instead.
QStringList makeGeneratedLibraries(const QString &makeLibraryTool, const QString &designsFolder,
                                   const QString &root, int copies, const QStringList &names,
                                   QString *error = nullptr, int spreadCopies = 0);

/// The names of the shipped designs.
QStringList shippedLibraryNames();
