#include "TemplateIndex_p.h"
#include "TemplateIndexRestore_p.h"

#include <templates/TemplateLibrary.h>

#include <platform/CrashReportClient.h>
#include <platform/Log.h>

bool TemplateIndex::executeTemplateIndexUpdate(const TemplateIndexUpdateRequest &request)
{
    if (request.isEmpty())
        return true;
    UpdateRequest update;
    update.statement = request.statement;
    update.parameters = request.parameters;
    return updateInmemoryDatabaseWithRequest(update);
}

void TemplateIndex::updateInmemoryDatabaseLikesForLibraries(const QStringList &libraryNames)
{
    QList<TemplateLibraryPtr> libraries;
    for (const QString &name : libraryNames) {
        if (TemplateLibraryPtr library = d->libraryLookup(name))
            libraries.append(library);
    }
    if (libraries.isEmpty())
        return;

    // One reset for the whole index, then the lists of every library: resetting per library
    // would leave only the last library's states in an index over several. The reset writes
    // only rows that are not neutral (the same end state as resetLikeStatesRequests()).
    QList<TemplateIndexUpdateRequest> requests;
    for (const TemplateLibraryPtr &library : std::as_const(libraries))
        requests.append(library->likeStatesRequests());

    // The reset and the lists land together or not at all: a reset without its lists would
    // show every like as neutral until the next update.
    sqlite3 *db = d->inMemorydatabase.get();
    if (!LibraryDatabase::execute(db, QStringLiteral("BEGIN TRANSACTION"))) {
        FV_LOG_DATABASE_ERROR(db, "error:");
        return;
    }
    bool updated = TemplateIndexRestore::resetLikeStates(db);
    if (!updated)
        FV_LOG_DATABASE_ERROR(db, "error:");
    for (const TemplateIndexUpdateRequest &request : std::as_const(requests)) {
        if (!updated)
            break;
        updated = executeTemplateIndexUpdate(request);
    }
    if (updated && LibraryDatabase::execute(db, QStringLiteral("COMMIT TRANSACTION")))
        return;
    if (updated)
        FV_LOG_DATABASE_ERROR(db, "error:");
    LibraryDatabase::execute(db, QStringLiteral("ROLLBACK TRANSACTION"));
}
