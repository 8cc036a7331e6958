#include "DiagnosticsTestSupport.h"

#include <QProcess>
#include <QStringList>

QByteArray unpackedUpload(const QString &text)
{
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    for (const QString &line : lines) {
        if (line.size() > 64 || line.contains(QLatin1Char('\n')))
            return {};
    }
    const auto decoded = QByteArray::fromBase64Encoding(lines.join(QString()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    QProcess gzip;
    gzip.start(QStringLiteral("gzip"), {QStringLiteral("-dc")});
    if (!gzip.waitForStarted())
        return {};
    gzip.write(*decoded);
    gzip.closeWriteChannel();
    if (!gzip.waitForFinished(60'000) || gzip.exitCode() != 0)
        return {};
    return gzip.readAllStandardOutput();
}

QString jqOutput(const QByteArray &json, const QString &filter)
{
    QProcess jq;
    jq.start(QStringLiteral("jq"), {QStringLiteral("-c"), filter});
    if (!jq.waitForStarted())
        return {};
    jq.write(json);
    jq.closeWriteChannel();
    if (!jq.waitForFinished(60'000) || jq.exitCode() != 0)
        return {};
    return QString::fromUtf8(jq.readAllStandardOutput()).trimmed();
}

void PrintTo(const QString &text, std::ostream *stream)
{
    *stream << '"' << text.toStdString() << '"';
}
