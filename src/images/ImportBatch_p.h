#pragma once
#include "EXIFImporter.h"
#include "ImageVersionBuilder.h"

#include <QList>
#include <QString>
#include <QStringList>

/// What a worker hands back for one image of a batch.
struct ImportImageOutcome
{
    bool started = false; ///< false: the batch was cancelled before the image's turn
    bool originalExisted = false;
    ImageVersionResult versions;
};

/// One image of a batch, as the main thread follows it.
struct ImportBatchImage
{
    QString uuid;
    ImageVersionJob job;
    ExifBatchItem exif;
    bool wasMissing = false;
    bool versionsFinished = false;
    /// Left the set on a failure: what its workers still write afterwards goes too.
    bool discarded = false;
};

/// One import, reload or queued load: its images and how its end goes. Main thread only; the
/// workers get copies of the jobs.
struct ImportBatch
{
    enum class Kind { Import, Reload };
    Kind kind = Kind::Import;
    bool createCategories = true;
    bool clearFirst = false;
    /// The user's import is one undo step; the versions a project rebuilds while it opens (on
    /// the loading worker) are none.
    bool registersUndo = true;
    /// The folders its hand-in met, for the categories made at its end.
    QStringList dropedFilesPaths;
    /// The identifiers of the batch: failed images leave it.
    QStringList uuids;
    QList<ImportBatchImage> images;
};

namespace ImportPipeline {
/// Images per ExifTool run: few runs per batch, as many running at once as there are workers.
qsizetype metadataChunkSize(qsizetype imageCount, int workers);
} // namespace ImportPipeline
