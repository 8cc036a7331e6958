// A library's fill of the index and the archives of its layout lists.
#include "TemplateIndex_p.h"

#include <foundation/PathsManager.h>
#include <platform/Dispatch.h>
#include <platform/FVError.h>
#include <platform/FileWriting.h>
#include <platform/KeyedArchive.h>
#include <platform/Log.h>

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

void TemplateIndex::buildPageToPageTableForLibrary(const TemplateLibrary &library,
                                                   const QString &path,
                                                   const QString &pathToCachedTemplates)
{
    createTemplateLibrary(library, path, pathToCachedTemplates);
}

namespace {

QList<TemplateLayoutPtr> layoutsOf(const QList<TemplateRecord> &records)
{
    QList<TemplateLayoutPtr> layouts;
    layouts.reserve(records.size());
    for (const TemplateRecord &record : records)
        layouts.append(record.templateLayout);
    return layouts;
}

QString archiveBaseName(const QString &folder)
{
    return QFileInfo(folder).completeBaseName();
}

// Archives `layouts` to `file`; a failed write is logged and added to `failures`.
void archiveOrRecordFailure(const QList<TemplateLayoutPtr> &layouts, const QString &file,
                            QMutex &mutex, QStringList &failures)
{
    FVError error;
    if (TemplateIndex::saveTemplatesToFile(layouts, file, &error))
        return;
    const QString failure =
        QStringLiteral("Could not write the template archive %1: %2").arg(file, error.message);
    FV_LOG(failure);
    QMutexLocker locker(&mutex);
    failures.append(failure);
}

// Appends the layouts of one record list to one of the index's lists and, with a folder,
// archives the whole list there; a failed write is added to `failures`. Runs on the archiving
// queue.
void queueArchiving(OperationQueue &queue, QMutex &mutex, QList<TemplateLayoutPtr> &list,
                    QStringList &failures, const QList<TemplateRecord> &records,
                    const QString &folder, const QString &suffix)
{
    queue.addOperation([&mutex, &list, &failures, records, folder, suffix] {
        const QList<TemplateLayoutPtr> layouts = layoutsOf(records);
        QList<TemplateLayoutPtr> whole;
        {
            QMutexLocker locker(&mutex);
            list.append(layouts);
            whole = list;
        }
        if (folder.isEmpty())
            return;
        archiveOrRecordFailure(whole, QDir(folder).filePath(archiveBaseName(folder) + suffix),
                               mutex, failures);
    });
}

void prepareArchiveFolder(const QString &folder, QMutex &mutex, QStringList &failures)
{
    if (folder.isEmpty())
        return;
    QDir dir(folder);
    if (dir.exists())
        dir.removeRecursively();
    if (!QDir().mkpath(folder)) {
        const QString failure =
            QStringLiteral("Could not create the template archive folder %1").arg(folder);
        FV_LOG(failure);
        QMutexLocker locker(&mutex);
        failures.append(failure);
    }
}

} // namespace

void TemplateIndex::createTemplateLibrary(const TemplateLibrary &library, const QString &path,
                                          const QString &saveTemplatesToPath)
{
    const LibraryReadResult readResult = createTemplatesForLibrary(library, path);

    // The insert queue is the only writer of the index until the fill is over; the calling
    // thread does not touch the index until the queue's second job has run.
    SerialQueue insertQueue(QString::fromLatin1(kInsertQueueName));
    const QList<QList<IndexRow>> libraryRows = {readResult.insertTemplates};
    insertQueue.async([this, libraryRows] { insertData(libraryRows); });

    OperationQueue archivingQueue(QStringLiteral("com.example.Folvara.TemplateArchivingQueue"),
                                  QThread::idealThreadCount());
    QStringList &failures = d->cacheWriteFailures;
    prepareArchiveFolder(saveTemplatesToPath, d->mutex, failures);
    queueArchiving(archivingQueue, d->mutex, d->spreadBaseTemplates, failures,
                   readResult.spreadbaseTemplates, saveTemplatesToPath, QStringLiteral("_sp"));
    queueArchiving(archivingQueue, d->mutex, d->spreadBaseTemplatesWithBackground, failures,
                   readResult.templatesWithBackground, saveTemplatesToPath, QStringLiteral("_bg"));
    queueArchiving(archivingQueue, d->mutex, d->pageBaseTemplates, failures,
                   readResult.pagebaseTemplates, saveTemplatesToPath, QStringLiteral("_pb"));

    const QList<QList<IndexRow>> composedRows = calculateSpreadBaseTemplateCombination(readResult);
    insertQueue.sync([this, &composedRows] { insertData(composedRows); });

    archivingQueue.waitUntilAllOperationsAreFinished();
    d->generation.fetchAndAddRelaxed(1);
}

void TemplateIndex::saveTemplates(const LibraryReadResult &readResult, const QString &folder)
{
    OperationQueue archivingQueue(QStringLiteral("com.example.Folvara.TemplateArchivingQueue"),
                                  QThread::idealThreadCount());
    QStringList &failures = d->cacheWriteFailures;
    prepareArchiveFolder(folder, d->mutex, failures);
    queueArchiving(archivingQueue, d->mutex, d->spreadBaseTemplates, failures,
                   readResult.spreadbaseTemplates, folder, QStringLiteral("_sp"));
    queueArchiving(archivingQueue, d->mutex, d->spreadBaseTemplatesWithBackground, failures,
                   readResult.templatesWithBackground, folder, QStringLiteral("_bg"));
    queueArchiving(archivingQueue, d->mutex, d->pageBaseTemplates, failures,
                   readResult.pagebaseTemplates, folder, QStringLiteral("_pb"));
    archivingQueue.waitUntilAllOperationsAreFinished();
    d->generation.fetchAndAddRelaxed(1);
}

void TemplateIndex::saveTemplateArchives(const QString &folder)
{
    QStringList &failures = d->cacheWriteFailures;
    prepareArchiveFolder(folder, d->mutex, failures);
    const struct
    {
        QList<TemplateLayoutPtr> layouts;
        QString suffix;
    } archives[] = {{spreadBaseTemplates(), QStringLiteral("_sp")},
                    {spreadBaseTemplatesWithBackground(), QStringLiteral("_bg")},
                    {pageBaseTemplates(), QStringLiteral("_pb")}};
    OperationQueue archivingQueue(QStringLiteral("com.example.Folvara.TemplateArchivingQueue"),
                                  QThread::idealThreadCount());
    for (const auto &archive : archives) {
        archivingQueue.addOperation([this, &failures, &archive, &folder] {
            archiveOrRecordFailure(archive.layouts,
                                   QDir(folder).filePath(archiveBaseName(folder) + archive.suffix),
                                   d->mutex, failures);
        });
    }
    archivingQueue.waitUntilAllOperationsAreFinished();
}

bool TemplateIndex::saveTemplatesToFile(const QList<TemplateLayoutPtr> &templates,
                                        const QString &filePath, FVError *error)
{
    QList<const Archivable *> objects;
    objects.reserve(templates.size());
    for (const TemplateLayoutPtr &layout : templates)
        objects.append(layout.get());
    const QByteArray archive = KeyedArchiver::archivedDataWithObjectList(objects);
    return FileWriting::writeFile(archive, filePath, {.reserveBytes = MIN_RESERVE_MEMMORY_SIZE},
                                  error);
}
