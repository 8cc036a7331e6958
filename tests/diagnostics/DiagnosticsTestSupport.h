#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <ostream>

/// A packed upload text (lines of 64 characters, Base64, gzip) read back, the gzip part by the
/// gzip tool; empty when any layer is wrong.
QByteArray unpackedUpload(const QString &text);

/// A clock the test moves.
struct FakeClock
{
    QDateTime current = QDateTime::currentDateTime();
    QDateTime operator()() const { return current; }
    void advanceSeconds(qint64 seconds) { current = current.addSecs(seconds); }
};

/// The output of jq (compact, "-c") for `filter` over the JSON bytes: an independent reader of
/// what the program wrote. Empty when jq refuses the bytes.
QString jqOutput(const QByteArray &json, const QString &filter);

// Readable failures for texts.
void PrintTo(const QString &text, std::ostream *stream);
