#include "WebRequestFraming.h"

#include "FVWebAPIFileUpload.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QSet>
#include <QUrl>

#include <algorithm>

namespace WebRequestFraming {

namespace {

bool keyPrecedes(const QString &a, const QString &b)
{
    const int order = a.compare(b, Qt::CaseInsensitive);
    return order != 0 ? order < 0 : a < b;
}

QString numberText(const QVariant &value)
{
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    return value.toString();
}

void appendPairs(const QString &name, const QVariant &value, QList<FormPair> &pairs)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        QStringList keys = map.keys();
        std::sort(keys.begin(), keys.end(), keyPrecedes);
        for (const QString &key : keys)
            appendPairs(name.isEmpty() ? key : QStringLiteral("%1[%2]").arg(name, key),
                        map.value(key), pairs);
        return;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        const QVariantList list = value.toList();
        for (qsizetype i = 0; i < list.size(); ++i)
            appendPairs(QStringLiteral("%1[%2]").arg(name, QString::number(i)), list.at(i), pairs);
        return;
    }
    case QMetaType::Bool:
        pairs.append({name, value.toBool() ? QStringLiteral("1") : QStringLiteral("0")});
        return;
    case QMetaType::QByteArray:
        pairs.append({name, QString::fromUtf8(value.toByteArray())});
        return;
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        pairs.append({name, QString()});
        return;
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<QSet<QString>>()) {
        QStringList members = value.value<QSet<QString>>().values();
        std::sort(members.begin(), members.end());
        for (const QString &member : members)
            pairs.append({name, member});
        return;
    }
    pairs.append({name, numberText(value)});
}

QByteArray headerQuoted(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return bytes;
}

} // namespace

QList<FormPair> formPairs(const QVariantMap &values)
{
    QList<FormPair> pairs;
    appendPairs(QString(), values, pairs);
    return pairs;
}

QByteArray percentEscaped(const QString &text)
{
    return QUrl::toPercentEncoding(text, QByteArrayLiteral("[]"));
}

QByteArray urlEncodedBody(const QList<FormPair> &pairs)
{
    QByteArray body;
    for (const FormPair &pair : pairs) {
        if (!body.isEmpty())
            body += '&';
        body += percentEscaped(pair.first) + '=' + percentEscaped(pair.second);
    }
    return body;
}

QByteArray newBoundary()
{
    const quint64 random = QRandomGenerator::system()->generate64();
    return QByteArrayLiteral("Boundary+") + QByteArray::number(random, 16).rightJustified(16, '0');
}

QByteArray multipartHead(const QList<FormPair> &pairs, const FVWebAPIFileUpload &file,
                         const QByteArray &boundary)
{
    const QByteArray delimiter = "--" + boundary + "\r\n";
    QByteArray head;
    for (const FormPair &pair : pairs) {
        head += delimiter;
        head += "Content-Disposition: form-data; name=\"" + headerQuoted(pair.first) + "\"\r\n\r\n";
        head += pair.second.toUtf8() + "\r\n";
    }
    head += delimiter;
    head += "Content-Disposition: form-data; name=\"" + headerQuoted(file.uploadFileName)
            + "\"; filename=\"" + headerQuoted(file.fileName) + "\"\r\n";
    head += "Content-Type: " + headerQuoted(file.mimeType) + "\r\n\r\n";
    return head;
}

QByteArray multipartTail(const QByteArray &boundary)
{
    return "\r\n--" + boundary + "--\r\n";
}

QByteArray multipartBody(const QList<FormPair> &pairs, const FVWebAPIFileUpload &file,
                         const QByteArray &boundary)
{
    return multipartHead(pairs, file, boundary) + file.fileData + multipartTail(boundary);
}

QString userAgent(const QString &bundleVersion, const QString &brandSuffix)
{
    return QStringLiteral("Folvara/%1 OS/Mac OS X%2").arg(bundleVersion, brandSuffix);
}

QString acceptLanguage(const QStringList &preferredLanguages)
{
    QStringList entries;
    for (qsizetype i = 0; i < preferredLanguages.size(); ++i) {
        // Tenths as integers: 1.0 - 5 x 0.1 would miss 0.5 in binary floating point.
        const int tenths = 10 - int(i);
        entries.append(QString::asprintf(
            "%s;q=%0.1g", preferredLanguages.at(i).toUtf8().constData(), tenths / 10.0));
        if (tenths <= 5)
            break;
    }
    return entries.join(QStringLiteral(", "));
}

QString languageCode()
{
    const QLocale::Language language = QLocale().language();
    if (language == QLocale::C || language == QLocale::AnyLanguage)
        return QStringLiteral("en");
    return QLocale::languageToCode(language);
}

} // namespace WebRequestFraming
