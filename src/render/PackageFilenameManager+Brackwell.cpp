/*
 * Reads name and path templates out of a JSON scheme, fills them with values, and formats the
 * numbers, identifiers, sizes and orientations that can serve as such values. Both template
 * getters share one lookup, which yields nullopt at the first step that fails, so a caller can
 * tell an absent template from an empty one. The functions keep no state between calls, and the
 * scheme is parsed anew on each lookup.
 */
#include "PackageFilenameManager.h"

#include <foundation/Utilities.h>

#include <nlohmann/json.hpp>

#include <cstdio>

namespace {

const char *sectionName(qint32 exportType)
{
    switch (exportType) {
    case PackageFilenameManager::IndividualImages:
        return "individual_images";
    case PackageFilenameManager::Spreads:
        return "spreads";
    case PackageFilenameManager::Pages:
        return "pages";
    default:
        return nullptr;
    }
}

std::optional<QString> sectionValue(qint32 exportType, const QByteArray &scheme, const char *key)
{
    const char *section = sectionName(exportType);
    if (!section)
        return std::nullopt;
    // The last argument turns exceptions off: malformed text gives a discarded value, which the
    // object test below rejects along with arrays and plain values.
    const nlohmann::json json = nlohmann::json::parse(scheme.begin(), scheme.end(), nullptr, false);
    if (!json.is_object())
        return std::nullopt;
    const auto found = json.find(section);
    if (found == json.end() || !found->is_object())
        return std::nullopt;
    const auto value = found->find(key);
    if (value == found->end() || !value->is_string())
        return std::nullopt;
    return QString::fromStdString(value->get<std::string>());
}

} // namespace

std::optional<QString>
PackageFilenameManager::getCorrectFilenameTemplateForExportType(qint32 exportType,
                                                                const QByteArray &scheme)
{
    return sectionValue(exportType, scheme, "file_name_format");
}

std::optional<QString> PackageFilenameManager::getCorrectPathForExportType(qint32 exportType,
                                                                           const QByteArray &scheme)
{
    return sectionValue(exportType, scheme, "path");
}

QString PackageFilenameManager::createFilenameUsingScheme(const QString &nameTemplate,
                                                          const PackageFilenameData &data,
                                                          const std::optional<QString> &fileExtension)
{
    QString result = nameTemplate;
    // QMap iterates in key order and each pass searches the whole text so far, so a value that
    // itself contains "<b>" is expanded when key "b" comes after its own. Placeholders without
    // data stay in the result.
    for (auto it = data.cbegin(); it != data.cend(); ++it)
        result.replace(QLatin1Char('<') + it.key() + QLatin1Char('>'), it.value());
    // Must run before the extension is added, while the dash is still last: "12-" with "jpg" gives
    // "12.jpg", and "12--" gives "12-.jpg".
    if (!result.isEmpty() && result.endsWith(QLatin1Char('-')))
        result.chop(1);
    if (fileExtension)
        result += QLatin1Char('.') + *fileExtension;
    return result;
}

QString PackageFilenameManager::generateCorrectNumber(qint64 number, qint64 totalCount,
                                                      bool usedPaddedFunctionality)
{
    if (!usedPaddedFunctionality)
        return QString::number(number);
    // The total sets a minimum width: 7 of 120 gives "007", 7 of 9 gives "7". A number longer than
    // the total is not cut.
    const int digits = int(QString::number(totalCount).size());
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%0*lld", digits, static_cast<long long>(number));
    return QString::fromLatin1(buffer);
}

QString PackageFilenameManager::generateCorrectMatIDStringForArray(const QStringList &matIds)
{
    if (matIds.isEmpty())
        return QString();
    if (matIds.size() == 1)
        return matIds.first();
    // Only the ends are named: "a", "b", "c" gives "a_c".
    return matIds.first() + QLatin1Char('_') + matIds.last();
}

QString PackageFilenameManager::generateCorectFramePrintSizeString(double width, double height,
                                                                   bool replaceDepricatedCharacters)
{
    const double smaller = Utilities::truncateValue(std::min(width, height), 1);
    const double larger = Utilities::truncateValue(std::max(width, height), 1);
    // The 'g' format drops trailing zeros, so 10 by 8 gives "8X10", whichever side is the width.
    const QString text =
        QString::number(smaller, 'g', 6) + QLatin1Char('X') + QString::number(larger, 'g', 6);
    // The filter also removes the decimal point: "8.5X11" becomes "85X11".
    return replaceDepricatedCharacters ? replaceSprecialCharactersFromPrintSizeName(text) : text;
}

QString PackageFilenameManager::generateCorrectFrameOrientationString(double width, double height)
{
    const double ratio = width / height;
    // Near-squares must be caught before the sides are compared: 10 by 10.5 has ratio 0.95 and is
    // "S", while 8 by 10 has 0.8 and is "V".
    if (ratio >= 0.9 && ratio <= 1.1)
        return QStringLiteral("S");
    return height > width ? QStringLiteral("V") : QStringLiteral("H");
}

QString PackageFilenameManager::replaceSprecialCharactersFromPrintSizeName(const QString &name)
{
    QString result;
    for (const QChar c : name) {
        if ((c >= u'0' && c <= u'9') || c == u'X')
            result.append(c);
    }
    return result;
}
