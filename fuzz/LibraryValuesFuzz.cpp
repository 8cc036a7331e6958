// Valid libraries with fuzzed values: the input picks a written library and rewrites some of
// its cells (any table, row and column) with texts, numbers or blobs before the library is read,
// indexed and searched. Byte mutations of a database mostly meet SQLite's own checks; this
// reaches the readers of the values.
#include "FuzzInput.h"
#include "FuzzSupport.h"

#include <librarydb/DBLibraryWrapper.h>
#include <librarydb/DBLibraryWrapper_p.h>

#include <QCoreApplication>

namespace {

struct Column
{
    const char *table;
    const char *name;
};

// Every column the readers look at.
constexpr Column kColumns[] = {
    {"properties", "spread_size"},
    {"properties", "spread_physical_size"},
    {"properties", "gap_width"},
    {"properties", "edge_margins"},
    {"properties", "ruleset"},
    {"properties", "version"},
    {"properties", "library_id"},
    {"properties", "hidden"},
    {"properties", "album_type_dependent"},
    {"templates", "id"},
    {"templates", "number"},
    {"templates", "name"},
    {"templates", "category_id"},
    {"templates", "is_3_2_ratio"},
    {"templates", "contents_expanded"},
    {"templates", "source_file_id"},
    {"templates", "full_spread_layout"},
    {"templates", "mirroring_x_parent_template_id"},
    {"templates", "mirroring_y_parent_template_id"},
    {"templates", "full_bleed_layout"},
    {"templates", "template_uuid"},
    {"templates", "background_image_alignment"},
    {"templates", "mat_id"},
    {"contents", "template_id"},
    {"contents", "order_number"},
    {"contents", "position_number"},
    {"contents", "properties"},
};

QVariant fuzzedValue(Fuzz::FuzzInput &input)
{
    switch (input.takeIntegerInRange<int>(0, 4)) {
    case 0:
        return QString::fromStdString(input.takeText(200));
    case 1:
        return qint64(input.takeInteger<int64_t>());
    case 2:
        return input.takeDouble();
    case 3: {
        const std::string bytes = input.takeText(64);
        return QByteArray(bytes.data(), qsizetype(bytes.size()));
    }
    default:
        return QVariant(); // NULL
    }
}

const QList<std::pair<QString, QByteArray>> &libraries()
{
    static const QList<std::pair<QString, QByteArray>> databases = Fuzz::libraryDatabases();
    return databases;
}

} // namespace

void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    // Each seed keeps one library as written and changes one value of it.
    for (int library = 0; library < 4; ++library) {
        const QByteArray seed = QByteArray(1, char(library)) + QByteArray("\x00\x00\x00", 3)
                                + QByteArray("{2048, 1024}");
        seeds.add(QStringLiteral("library-%1").arg(library), seed);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::FuzzInput input(data, size);
    const auto &[name, original] =
        libraries().at(input.takeIntegerInRange<qsizetype>(0, libraries().size() - 1));
    LibraryDatabase::Connection db = LibraryDatabase::openFromData(original);
    if (!db)
        Fuzz::fail("a written library does not load", name);
    const int edits = input.takeIntegerInRange<int>(1, 8);
    for (int i = 0; i < edits && input.remainingBytes() > 0; ++i) {
        const Column &column = kColumns[input.takeIntegerInRange<size_t>(
            0, sizeof kColumns / sizeof kColumns[0] - 1)];
        const qint64 row = input.takeIntegerInRange<qint64>(1, 40);
        const QVariant value = fuzzedValue(input);
        // Table and column names come from the list above; the values are bound.
        LibraryDatabase::execute(db.get(),
                                 QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?")
                                     .arg(QLatin1String(column.table), QLatin1String(column.name)),
                                 {value, row});
    }
    const std::optional<QByteArray> edited = LibraryDatabase::serialize(db.get());
    if (!edited)
        Fuzz::fail("an edited library does not serialise", name);
    {
        DBLibraryWrapper index;
        Fuzz::fillIndex(index, name, *edited);
        index.rebuildRowBindings();
        Fuzz::searchIndex(index);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
