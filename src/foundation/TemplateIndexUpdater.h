#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>

/// One statement for a project's template index: SQL with "?" parameters and the values bound
/// to them in order. An empty statement is no request (callers skip it).
struct TemplateIndexUpdateRequest
{
    QString statement;
    QVariantList parameters;
    bool isEmpty() const { return statement.isEmpty(); }
    friend bool operator==(const TemplateIndexUpdateRequest &,
                           const TemplateIndexUpdateRequest &) = default;
};

/// What the template model asks of an open project's template index when like states change.
/// The index (the template library database, a layer up) implements it; a project offers its
/// index through `ProjectContext::projectLibraryWrapper()`. Main thread.
class TemplateIndexUpdater
{
public:
    virtual ~TemplateIndexUpdater() = default;
    /// Executes one request with its values bound; failures are logged and reported by the
    /// index. False when the statement failed.
    virtual bool executeTemplateIndexUpdate(const TemplateIndexUpdateRequest &request) = 0;
    /// Brings the like states of every row in line with the stores of the named libraries.
    virtual void updateInmemoryDatabaseLikesForLibraries(const QStringList &libraryNames) = 0;
};
