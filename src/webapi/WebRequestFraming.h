#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <utility>

struct FVWebAPIFileUpload;

/// How a request of the web-service client is written: its form values as name and text pairs,
/// the url-encoded and the multipart body, and the headers that describe the program. Pure
/// functions of their inputs; any thread.
namespace WebRequestFraming {

using FormPair = std::pair<QString, QString>;

/// The pairs of `values`. Keys in ascending case-insensitive order (exact order between keys
/// that differ only in case); a nested dictionary gives "key[subkey]" pairs, an array
/// "key[i]" pairs (i from 0), a set of texts one "key" pair per member (in text order); any
/// other value one pair of its text: numbers in decimal, flags 0 or 1, text unchanged, null
/// as empty text.
QList<FormPair> formPairs(const QVariantMap &values);

/// UTF-8, every byte other than letters, digits, "-", ".", "_", "~", "[" and "]" escaped as
/// "%XX" (so ":/?&=;+!@#$()',*", blanks and non-ASCII are escaped).
QByteArray percentEscaped(const QString &text);
/// "name=text" pairs joined with "&", names and texts escaped.
QByteArray urlEncodedBody(const QList<FormPair> &pairs);

/// A fresh boundary that no body is expected to contain.
QByteArray newBoundary();
/// The multipart/form-data body (RFC 7578): one part per pair, then the file part, then the
/// closing delimiter. Quotes and line breaks in names and file names are escaped as %22,
/// %0D and %0A so that they cannot end the header.
QByteArray multipartBody(const QList<FormPair> &pairs, const FVWebAPIFileUpload &file,
                         const QByteArray &boundary);
/// The bytes of multipartBody before the file's bytes, and after them: a body streamed from a
/// file is head, file, tail. The file part's fileData is not read.
QByteArray multipartHead(const QList<FormPair> &pairs, const FVWebAPIFileUpload &file,
                         const QByteArray &boundary);
QByteArray multipartTail(const QByteArray &boundary);

/// "Folvara/<version> OS/Mac OS X<brand suffix>": the service knows clients by this text.
QString userAgent(const QString &bundleVersion, const QString &brandSuffix);
/// Each language "<language>;q=<weight>", the weight from 1 down by 0.1, joined with ", ",
/// ending with the first language of weight 0.5 (six at the most).
QString acceptLanguage(const QStringList &preferredLanguages);
/// The ISO 639 code of the locale's language; "en" for the C locale.
QString languageCode();

} // namespace WebRequestFraming
