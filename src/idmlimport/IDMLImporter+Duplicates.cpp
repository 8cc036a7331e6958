// Duplicate layouts within a list and category, and the two report files.
#include "IDMLImporter.h"

#include <platform/FVError.h>
#include <platform/FileWriting.h>
#include <platform/KeyedArchive.h>
#include <platform/Log.h>

#include <QFile>

#include <cmath>

namespace {

// 1 % of the spread width.
constexpr double kIdmlDuplicateTolerance = 20.48;

// Compares the lists pair by pair in their stored order, so both have to come from
// sortedRectangles. The tolerance is not transitive: x values 0 and 15 agree, 15 and 30 agree, but
// 0 and 30 do not, so the outcome can depend on which template entered the list first.
bool idmlSameFrames(const QVariantList &first, const QVariantList &second)
{
    if (first.size() != second.size())
        return false;
    for (qsizetype i = 0; i < first.size(); ++i) {
        const QRectF a = GeometryText::rectFromString(
            first.at(i).toMap().value(QStringLiteral("bounds")).toString());
        const QRectF b = GeometryText::rectFromString(
            second.at(i).toMap().value(QStringLiteral("bounds")).toString());
        // Negating the whole conjunction makes a NaN difference count as a mismatch.
        if (!(std::abs(a.x() - b.x()) < kIdmlDuplicateTolerance
              && std::abs(a.y() - b.y()) < kIdmlDuplicateTolerance
              && std::abs(a.width() - b.width()) < kIdmlDuplicateTolerance
              && std::abs(a.height() - b.height()) < kIdmlDuplicateTolerance))
            return false;
    }
    return true;
}

QString idmlReportField(const QVariantMap &templateRecord)
{
    const qint64 usage = templateRecord.value(QStringLiteral("Usage")).toLongLong();
    const qint64 page = templateRecord.value(QStringLiteral("pageNumbers")).toLongLong();
    QString pages = QString::number(page);
    // A record keeps one page number, so the second page of a spread is derived: page 4 with Usage
    // -1 gives "4-5 (name);".
    if (usage == -1)
        pages += QStringLiteral("-%1").arg(page + 1);
    return QStringLiteral("%1 (%2);")
        .arg(pages, templateRecord.value(QStringLiteral("FileName")).toString());
}

void idmlWriteReport(const QString &path, const QString &text)
{
    // A link left at the report's place goes, so the report never lands where it points.
    QFile::remove(path);
    FVError error;
    // A failed write ends in the log; the callers get no result to test.
    if (!FileWriting::writeFile(text.toUtf8(), path, {}, &error))
        FV_LOG(QStringLiteral("Could not write %1: %2").arg(path, error.message));
}

} // namespace

// Finds the first template with the same category and matching frames. A hit also adds a row to
// the duplicates report, so this is more than a query. templateID may be null and stays untouched
// when nothing matches.
bool IDMLImporter::scanTemplates(const QList<QVariantMap> &templates,
                                 const QVariantMap &newTemplate, qint64 *templateID,
                                 qsizetype count)
{
    // A negative count searches the whole list. createFlipedTemplates passes its snapshot size, so
    // mirrors appended during the running pass are not matched.
    const qsizetype limit = count < 0 ? templates.size() : std::min(count, templates.size());
    const qint64 category = newTemplate.value(QStringLiteral("PagesCategory")).toLongLong();
    const QVariantList frames = newTemplate.value(QStringLiteral("LocationSortedFrames")).toList();
    for (qsizetype i = 0; i < limit; ++i) {
        const QVariantMap &earlier = templates.at(i);
        if (earlier.value(QStringLiteral("PagesCategory")).toLongLong() != category)
            continue;
        if (!idmlSameFrames(earlier.value(QStringLiteral("LocationSortedFrames")).toList(), frames))
            continue;
        addDuplicateWithSourceSpread(earlier, newTemplate);
        if (templateID)
            *templateID = earlier.value(QStringLiteral("TemplateNumber")).toLongLong();
        return true;
    }
    return false;
}

void IDMLImporter::addDuplicateWithSourceSpread(const QVariantMap &sourceSpread,
                                                const QVariantMap &destinationSpread)
{
    const bool isSpread = sourceSpread.value(QStringLiteral("Usage")).toLongLong() == -1;
    // A row has three fields, for example "spread;4-5 (a);8-9 (b);", with the earlier template
    // before the new one.
    m_csvString += isSpread ? QStringLiteral("spread;") : QStringLiteral("page;");
    m_csvString += idmlReportField(sourceSpread);
    m_csvString += idmlReportField(destinationSpread);
    m_csvString += QLatin1Char('\n');
}

void IDMLImporter::writeCSVReportToPath(const QString &folder) const
{
    // Written even when no duplicate was found, unlike the warnings.
    idmlWriteReport(folder + QStringLiteral("/duplicates_report.csv"), m_csvString);
}

void IDMLImporter::writeWarningsToPath(const QString &folder) const
{
    // Without warnings the folder is left as it is.
    if (m_warnings.isEmpty())
        return;
    idmlWriteReport(folder + QStringLiteral("/warnings.csv"), m_warnings);
}
