/*
 * Runs the library tool once per design name, one after another, and collects the database paths.
 */
#include "GeneratedLibraries.h"

#include <QDir>
#include <QProcess>

QStringList shippedLibraryNames()
{
    return {QStringLiteral("Square"), QStringLiteral("Landscape"), QStringLiteral("Portrait")};
}

QStringList makeGeneratedLibraries(const QString &makeLibraryTool, const QString &designsFolder,
                                   const QString &root, int copies, const QStringList &names,
                                   QString *error, int spreadCopies)
{
    QStringList files;
    for (const QString &name : names) {
        // "Square" is read from Square.json in the designs folder and written to Square/Square.db
        // under the root.
        const QString file = QDir(root).filePath(name + QLatin1Char('/') + name + ".db");
        QProcess tool;
        // Error output is merged in so that the failure message below contains it.
        tool.setProcessChannelMode(QProcess::MergedChannels);
        QStringList arguments = {QStringLiteral("--copies"), QString::number(copies)};
        if (spreadCopies > 0)
            arguments << QStringLiteral("--spread-copies") << QString::number(spreadCopies);
        arguments << QDir(designsFolder).filePath(name + ".json") << file;
        tool.start(makeLibraryTool, arguments);
        // Each library has five minutes.
        const bool finished = tool.waitForFinished(300000);
        if (!finished || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
            if (error)
                *error = QStringLiteral("%1 failed for %2: %3")
                             .arg(makeLibraryTool, name, QString::fromLocal8Bit(tool.readAll()));
            // One failure empties the whole result, but libraries already made stay on disk.
            return {};
        }
        files.append(file);
    }
    return files;
}
