/*
 * Keeps the creation dates of crash reports in the defaults as formatted texts. Adding reads the
 * stored dates, drops those before the cutoff, appends the new ones and writes the whole list
 * back.
 */
#include "CrashReportsManager.h"

#include <foundation/DefaultsCenter.h>

void CrashReportsManager::addCrashReportToHistory(const QStringList &fileNames,
                                                  const std::optional<QDateTime> &cutoff)
{
    if (fileNames.isEmpty())
        return;
    QList<QDateTime> dates;
    if (!DefaultsCenter::sharedInstance().crashReportsHistory().isEmpty()) {
        const QList<QDateTime> stored = crashReportsHistory();
        for (const QDateTime &date : stored) {
            // A date exactly at the cutoff is kept; without a cutoff nothing is dropped.
            if (!cutoff || date >= *cutoff)
                dates.append(date);
        }
    }
    for (const QString &name : fileNames) {
        const std::optional<QDateTime> created = creationDate(name);
        // A file that is gone or has no date adds nothing.
        if (created && (!cutoff || *created >= *cutoff))
            dates.append(*created);
    }
    saveCrashReportsHistory(dates);
}

QList<QDateTime> CrashReportsManager::crashReportsHistory() const
{
    QList<QDateTime> dates;
    const QVariantList stored = DefaultsCenter::sharedInstance().crashReportsHistory();
    for (const QVariant &value : stored) {
        const QDateTime date =
            QDateTime::fromString(value.toString(), QString::fromLatin1(kDateFormat));
        // Entries that do not parse are skipped and disappear with the next save.
        if (date.isValid())
            dates.append(date);
    }
    return dates;
}

void CrashReportsManager::saveCrashReportsHistory(const QList<QDateTime> &dates)
{
    // An empty list is not written: the stored history stays as it was.
    if (dates.isEmpty())
        return;
    QVariantList texts;
    for (const QDateTime &date : dates)
        texts.append(date.toString(QString::fromLatin1(kDateFormat)));
    DefaultsCenter::sharedInstance().setCrashReportsHistory(texts);
}
