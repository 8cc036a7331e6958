// Keyed archive throughput against libplist on the same tree: 10,000 layouts of six frames,
// archived and unarchived as objects, and the same values as a plain property list written and
// read by libplist. Prints the medians of each and the ratios (goal: at most 3x).
//
// `folvara_bench_keyedarchive_throughput <side>` runs one side once, for a profiler.

#include <platform/KeyedArchive.h>

#include <plist/plist.h>

#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Also the root count that the decode checks expect, so generator and checks change together. With
// kFrames it gives 60,000 frames, or 70,000 objects in all.
constexpr int kLayouts = 10000;
constexpr int kFrames = 6;
// An odd count leaves one middle run: medianMs takes index 7 / 2 = 3 of the sorted times, with
// three runs on either side.
constexpr int kRuns = 7;

// Stand-ins that write the keys and value kinds of the template layout and its frames.
class Frame : public Archivable
{
public:
    float x = 0, y = 0, width = 0, height = 0, rotation = 0;
    qint64 connections = 0, order = 0, mask = 0;
    // A null string means no identifier and is encoded differently from an empty one.
    QString frameID;

    QString archiveClassName() const override { return QStringLiteral("LayoutFrame"); }
    // Values are found again by key, so each key and its kind must agree with decode() below.
    void encodeWithCoder(KeyedArchiver &coder) const override
    {
        coder.encodeFloat(QStringLiteral("x"), x);
        coder.encodeFloat(QStringLiteral("y"), y);
        coder.encodeFloat(QStringLiteral("width"), width);
        coder.encodeFloat(QStringLiteral("height"), height);
        coder.encodeFloat(QStringLiteral("rotation"), rotation);
        coder.encodeInt64(QStringLiteral("frameConnectionsParams"), connections);
        coder.encodeInt64(QStringLiteral("layoutOrder"), order);
        // The key is written in both cases, with a null value when there is no identifier. Testing
        // isNull() rather than isEmpty() keeps an empty identifier a string.
        if (frameID.isNull())
            coder.encodeVariant(QStringLiteral("frameID"), QVariant());
        else
            coder.encodeString(QStringLiteral("frameID"), frameID);
        coder.encodeInt64(QStringLiteral("layout_bool_bit_mask"), mask);
    }
    static ArchivablePtr decode(KeyedUnarchiver &decoder)
    {
        auto frame = std::make_shared<Frame>();
        frame->x = decoder.decodeFloat(QStringLiteral("x"));
        frame->y = decoder.decodeFloat(QStringLiteral("y"));
        frame->width = decoder.decodeFloat(QStringLiteral("width"));
        frame->height = decoder.decodeFloat(QStringLiteral("height"));
        frame->rotation = decoder.decodeFloat(QStringLiteral("rotation"));
        frame->connections = decoder.decodeInt64(QStringLiteral("frameConnectionsParams"));
        frame->order = decoder.decodeInt64(QStringLiteral("layoutOrder"));
        // Read as a variant because the key may hold a string or a null. Only a string is
        // assigned, so a frame archived without an identifier comes back with a null frameID.
        const QVariant identifier = decoder.decodeVariant(QStringLiteral("frameID"));
        if (identifier.typeId() == QMetaType::QString)
            frame->frameID = identifier.toString();
        frame->mask = decoder.decodeInt64(QStringLiteral("layout_bool_bit_mask"));
        return frame;
    }
};

// Root object of the archive. It owns its frames and mixes strings, 32-bit and 64-bit integers,
// floats, a bool, a null, an object list and an optional variant list, so one layout passes
// through many of the coder's value kinds.
class Layout : public Archivable
{
public:
    QString createdBy, libraryName, uniqueKey, contentExpanded, spreadUUID, libraryUUID;
    qint32 type = 0, alignment = 0;
    qint64 divider = 0, mask = 0, templateId = 0, sourceFileUUID = 0;
    float width = 0, height = 0, physicalWidth = 0, physicalHeight = 0;
    bool fullSpread = false;
    QVariantList guides;
    std::vector<std::shared_ptr<Frame>> frames;

    QString archiveClassName() const override { return QStringLiteral("TemplateLayout"); }
    void encodeWithCoder(KeyedArchiver &coder) const override
    {
        coder.encodeString(QStringLiteral("createdby"), createdBy);
        coder.encodeInt32(QStringLiteral("type"), type);
        // Raw pointers for the coder; ownership stays with the frames member, which outlives the
        // call.
        QList<const Archivable *> list;
        for (const auto &frame : frames)
            list.append(frame.get());
        coder.encodeObjectList(QStringLiteral("frames"), list);
        coder.encodeString(QStringLiteral("library_name"), libraryName);
        coder.encodeString(QStringLiteral("uniquecode"), uniqueKey);
        coder.encodeString(QStringLiteral("ContentExpanded"), contentExpanded);
        // A key with a null value, the same in each layout. plistTree() has no entry for it, so
        // the archive carries slightly more than the property list.
        coder.encodeVariant(QStringLiteral("flipedItems"), QVariant());
        coder.encodeInt64(QStringLiteral("page_base_content_divider_index"), divider);
        coder.encodeFloat(QStringLiteral("spread_size_width"), width);
        coder.encodeFloat(QStringLiteral("spread_size_height"), height);
        coder.encodeFloat(QStringLiteral("physical_spread_width"), physicalWidth);
        coder.encodeFloat(QStringLiteral("physical_spread_height"), physicalHeight);
        coder.encodeInt64(QStringLiteral("layout_type_bit_mask"), mask);
        coder.encodeBool(QStringLiteral("full_spread_layout"), fullSpread);
        coder.encodeInt32(QStringLiteral("background_frame_alignment"), alignment);
        coder.encodeInt64(QStringLiteral("template_id"), templateId);
        coder.encodeString(QStringLiteral("spread_uuid"), spreadUUID);
        coder.encodeString(QStringLiteral("library_uuid"), libraryUUID);
        coder.encodeInt64(QStringLiteral("source_file_uuid"), sourceFileUUID);
        // Unlike the null above, empty guides leave the key out altogether, which is why decode()
        // asks containsValue() first.
        if (!guides.isEmpty())
            coder.encodeVariant(QStringLiteral("guides"), guides);
    }
    static ArchivablePtr decode(KeyedUnarchiver &decoder)
    {
        auto layout = std::make_shared<Layout>();
        // The strings go through a variant, so a null value under the key simply becomes an empty
        // string.
        layout->createdBy = decoder.decodeVariant(QStringLiteral("createdby")).toString();
        layout->type = decoder.decodeInt32(QStringLiteral("type"));
        // The unchecked cast relies on classes() mapping the frames' class name to Frame::decode,
        // and on encodeWithCoder() putting nothing but frames in this list.
        for (const ArchivablePtr &frame : decoder.decodeObjectList(QStringLiteral("frames")))
            layout->frames.push_back(std::static_pointer_cast<Frame>(frame));
        layout->libraryName = decoder.decodeVariant(QStringLiteral("library_name")).toString();
        layout->uniqueKey = decoder.decodeVariant(QStringLiteral("uniquecode")).toString();
        layout->contentExpanded =
            decoder.decodeVariant(QStringLiteral("ContentExpanded")).toString();
        // Nothing is stored, but the lookup of the null is part of the decoding being measured.
        decoder.decodeVariant(QStringLiteral("flipedItems"));
        layout->divider = decoder.decodeInt64(QStringLiteral("page_base_content_divider_index"));
        layout->width = decoder.decodeFloat(QStringLiteral("spread_size_width"));
        layout->height = decoder.decodeFloat(QStringLiteral("spread_size_height"));
        layout->physicalWidth = decoder.decodeFloat(QStringLiteral("physical_spread_width"));
        layout->physicalHeight = decoder.decodeFloat(QStringLiteral("physical_spread_height"));
        layout->mask = decoder.decodeInt64(QStringLiteral("layout_type_bit_mask"));
        layout->fullSpread = decoder.decodeBool(QStringLiteral("full_spread_layout"));
        layout->alignment = decoder.decodeInt32(QStringLiteral("background_frame_alignment"));
        layout->templateId = decoder.decodeInt64(QStringLiteral("template_id"));
        layout->spreadUUID = decoder.decodeVariant(QStringLiteral("spread_uuid")).toString();
        layout->libraryUUID = decoder.decodeVariant(QStringLiteral("library_uuid")).toString();
        layout->sourceFileUUID = decoder.decodeInt64(QStringLiteral("source_file_uuid"));
        if (decoder.containsValue(QStringLiteral("guides")))
            layout->guides = decoder.decodeVariant(QStringLiteral("guides")).toList();
        return layout;
    }
};

// Values depend only on the indexes i and j, so each start of the program measures the same data.
// Some strings repeat across layouts and others are unique.
std::vector<std::shared_ptr<Layout>> makeLayouts()
{
    std::vector<std::shared_ptr<Layout>> layouts;
    layouts.reserve(kLayouts);
    for (int i = 0; i < kLayouts; ++i) {
        auto layout = std::make_shared<Layout>();
        layout->createdBy = QStringLiteral("Folvara");
        layout->libraryName = QStringLiteral("Library %1").arg(i % 3);
        // Unique for each layout through i: layout 5 gets lib-2---sp-5-35, from 5 % 3, 5 and 5 *
        // 7.
        layout->uniqueKey = QStringLiteral("lib-%1---sp-%2-%3").arg(i % 3).arg(i).arg(i * 7);
        layout->contentExpanded = QStringLiteral("col(row(v, h), h)");
        // Padding to four digits keeps these strings equally long: 42 becomes 0042, and the last
        // index, 9999, just fits.
        layout->spreadUUID =
            QStringLiteral("9b2c6d3e-%1-4f00-9a7b-0d1c2e3f4a5b").arg(i, 4, 10, QChar(u'0'));
        layout->libraryUUID = QStringLiteral("lib-%1").arg(i % 3);
        layout->type = i % 4;
        // One layout in five gets the small number 2; the others get the largest signed 64-bit
        // value, so both short and full-width integers are written.
        layout->divider = i % 5 ? 9223372036854775807LL : 2;
        layout->width = 2400;
        layout->height = 1200;
        layout->physicalWidth = 24;
        layout->physicalHeight = 12;
        // One bit from 0 to 39. The shift needs the 64-bit 1LL, because bits past 31 do not fit an
        // int: layout 35 gets 34359738368.
        layout->mask = 1LL << (i % 40);
        layout->fullSpread = i % 2;
        layout->templateId = 100000 + i;
        layout->sourceFileUUID = 42;
        // Every fourth layout, 2,500 of them, has one guide; the rest take the path without the
        // key.
        if (i % 4 == 0)
            layout->guides = {QVariantMap{{QStringLiteral("position"), 600.5},
                                          {QStringLiteral("vertical"), true}}};
        for (int j = 0; j < kFrames; ++j) {
            auto frame = std::make_shared<Frame>();
            // Frames lie 200 apart with a shift that varies by layout: frame 3 of layout 20 gets
            // 600 + 7 = 607.
            frame->x = float(j * 200 + i % 13);
            frame->y = float(j * 50.5);
            frame->width = float(300 + j);
            frame->height = float(200 + i % 11);
            // Only the last of the six frames is rotated.
            frame->rotation = j == 5 ? 2.5f : 0;
            frame->connections = j * 3;
            frame->order = j;
            frame->mask = j % 3;
            // Frames 0, 2 and 4 get f0, f2 and f4; frames 1, 3 and 5 keep a null identifier, so
            // both branches of the frame's encoder run equally often.
            if (j % 2 == 0)
                frame->frameID = QStringLiteral("f%1").arg(j);
            layout->frames.push_back(frame);
        }
        layouts.push_back(layout);
    }
    return layouts;
}

// The same values as plain dictionaries, for libplist.
plist_t plistTree(const std::vector<std::shared_ptr<Layout>> &layouts)
{
    // The UTF-8 buffer is a temporary that lives until the end of the call, long enough because
    // plist_new_string copies the text.
    const auto text = [](const QString &value) {
        return plist_new_string(value.toUtf8().constData());
    };
    // Each node passes to its parent when it is set or appended, so one plist_free on the returned
    // array releases the whole tree. The caller owns that array.
    plist_t list = plist_new_array();
    for (const auto &layout : layouts) {
        plist_t dict = plist_new_dict();
        plist_dict_set_item(dict, "createdby", text(layout->createdBy));
        // The casts to unsigned keep the value, since makeLayouts() produces no negative integers.
        plist_dict_set_item(dict, "type", plist_new_uint(uint64_t(layout->type)));
        plist_t frames = plist_new_array();
        for (const auto &frame : layout->frames) {
            plist_t f = plist_new_dict();
            plist_dict_set_item(f, "x", plist_new_real(frame->x));
            plist_dict_set_item(f, "y", plist_new_real(frame->y));
            plist_dict_set_item(f, "width", plist_new_real(frame->width));
            plist_dict_set_item(f, "height", plist_new_real(frame->height));
            plist_dict_set_item(f, "rotation", plist_new_real(frame->rotation));
            plist_dict_set_item(f, "frameConnectionsParams",
                                plist_new_uint(uint64_t(frame->connections)));
            plist_dict_set_item(f, "layoutOrder", plist_new_uint(uint64_t(frame->order)));
            // A missing identifier leaves the entry out here, where the archive stores a null
            // under the key.
            if (!frame->frameID.isNull())
                plist_dict_set_item(f, "frameID", text(frame->frameID));
            plist_dict_set_item(f, "layout_bool_bit_mask", plist_new_uint(uint64_t(frame->mask)));
            plist_array_append_item(frames, f);
        }
        plist_dict_set_item(dict, "frames", frames);
        plist_dict_set_item(dict, "library_name", text(layout->libraryName));
        plist_dict_set_item(dict, "uniquecode", text(layout->uniqueKey));
        plist_dict_set_item(dict, "ContentExpanded", text(layout->contentExpanded));
        plist_dict_set_item(dict, "page_base_content_divider_index",
                            plist_new_uint(uint64_t(layout->divider)));
        plist_dict_set_item(dict, "spread_size_width", plist_new_real(layout->width));
        plist_dict_set_item(dict, "spread_size_height", plist_new_real(layout->height));
        plist_dict_set_item(dict, "physical_spread_width", plist_new_real(layout->physicalWidth));
        plist_dict_set_item(dict, "physical_spread_height", plist_new_real(layout->physicalHeight));
        plist_dict_set_item(dict, "layout_type_bit_mask", plist_new_uint(uint64_t(layout->mask)));
        plist_dict_set_item(dict, "full_spread_layout", plist_new_bool(layout->fullSpread));
        plist_dict_set_item(dict, "background_frame_alignment",
                            plist_new_uint(uint64_t(layout->alignment)));
        plist_dict_set_item(dict, "template_id", plist_new_uint(uint64_t(layout->templateId)));
        plist_dict_set_item(dict, "spread_uuid", text(layout->spreadUUID));
        plist_dict_set_item(dict, "library_uuid", text(layout->libraryUUID));
        plist_dict_set_item(dict, "source_file_uuid",
                            plist_new_uint(uint64_t(layout->sourceFileUUID)));
        if (!layout->guides.isEmpty()) {
            plist_t guides = plist_new_array();
            // Guides are held as variant maps, so their two values are taken out and put into new
            // libplist nodes.
            for (const QVariant &guide : layout->guides) {
                const QVariantMap map = guide.toMap();
                plist_t g = plist_new_dict();
                plist_dict_set_item(
                    g, "position",
                    plist_new_real(map.value(QStringLiteral("position")).toDouble()));
                plist_dict_set_item(g, "vertical",
                                    plist_new_bool(map.value(QStringLiteral("vertical")).toBool()));
                plist_array_append_item(guides, g);
            }
            plist_dict_set_item(dict, "guides", guides);
        }
        plist_array_append_item(list, dict);
    }
    return list;
}

// Built once, on the first call. main() makes that call in its decode check, before any timing, so
// the construction is not in the measured runs. The names must match those returned by
// archiveClassName().
const ArchiveClassList &classes()
{
    static const ArchiveClassList list{{QStringLiteral("TemplateLayout"), &Layout::decode},
                                       {QStringLiteral("LayoutFrame"), &Frame::decode}};
    return list;
}

// Runs the work kRuns times and returns the middle time in milliseconds. A single slow run, such
// as the first with cold caches, lands at the end of the sorted list and does not shift the result
// as it would a mean.
double medianMs(const std::function<void()> &run)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// What the four sides read, prepared once by main() so that the preparation stays out of the
// timings. runSide() takes it as const and leaves it unchanged.
struct Inputs
{
    // Borrowed pointers into main()'s layouts, which must outlive this struct.
    QList<const Archivable *> roots;
    QByteArray archive;
    // Owned by main(), which frees it; stays null when only an archive side was asked for.
    plist_t tree = nullptr;
    QByteArray plistBytes;
};

// One pass of one side; kept out of line so that a profiler can count it alone
// (valgrind --tool=callgrind --toggle-collect='*runSide*').
[[gnu::noinline]] void runSide(const char *side, const Inputs &inputs)
{
    if (std::strcmp(side, "archive") == 0) {
        // Encoding the same roots must give the same number of bytes as the reference archive. The
        // comparison also makes use of the result, so the work cannot be dropped.
        if (KeyedArchiver::archivedDataWithObjectList(inputs.roots).size() != inputs.archive.size())
            std::abort();
    } else if (std::strcmp(side, "unarchive") == 0) {
        // The decoded objects are destroyed at the end of this block, so their release is part of
        // the measured time, as plist_free is in the read side.
        const auto list = KeyedUnarchiver::unarchivedObjectList(inputs.archive, classes());
        if (!list || list->size() != kLayouts)
            std::abort();
    } else if (std::strcmp(side, "plist-write") == 0) {
        char *bytes = nullptr;
        uint32_t length = 0;
        // libplist allocates the output buffer; freeing it belongs to the timed pass, just as the
        // archive side releases its byte array.
        plist_to_bin(inputs.tree, &bytes, &length);
        plist_to_bin_free(bytes);
    } else if (std::strcmp(side, "plist-read") == 0) {
        plist_t read = nullptr;
        plist_from_bin(inputs.plistBytes.constData(), uint32_t(inputs.plistBytes.size()), &read);
        // The pointer starts as null, so a parse that yields no tree stops the program instead of
        // being reported as a fast run.
        if (!read)
            std::abort();
        plist_free(read);
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Declared before inputs and kept to the end of main(), because inputs.roots points at these
    // objects.
    const auto layouts = makeLayouts();
    Inputs inputs;
    for (const auto &layout : layouts)
        inputs.roots.append(layout.get());
    // Needed whichever side runs: it is the input for unarchiving, the size reference for
    // archiving and the subject of the check below.
    inputs.archive = KeyedArchiver::archivedDataWithObjectList(inputs.roots);
    const char *side = argc > 1 ? argv[1] : nullptr;
    // True with no argument, when all four sides run, and for names starting with the six
    // characters plist-. The archive sides skip building the libplist tree.
    const bool plistSide = !side || std::strncmp(side, "plist-", 6) == 0;
    if (plistSide) {
        inputs.tree = plistTree(layouts);
        char *bytes = nullptr;
        uint32_t length = 0;
        plist_to_bin(inputs.tree, &bytes, &length);
        // QByteArray copies the bytes, so libplist's buffer can be released right after.
        inputs.plistBytes = QByteArray(bytes, qsizetype(length));
        plist_to_bin_free(bytes);
    }
    // Proves before any measurement that the archive decodes to the expected number of roots; a
    // failure ends the program with status 1. The decoded objects stay alive until main() returns.
    const auto decoded = KeyedUnarchiver::unarchivedObjectList(inputs.archive, classes());
    if (!decoded || decoded->size() != kLayouts) {
        std::fprintf(stderr, "the archive did not decode\n");
        return 1;
    }

    // `archive`, `unarchive`, `plist-write` or `plist-read`: that side once, for a profiler.
    if (side) {
        runSide(side, inputs);
        // The archive sides never built a tree, so there may be nothing to free.
        if (inputs.tree)
            plist_free(inputs.tree);
        return 0;
    }

    // Each side finishes all its runs before the next begins. Every call goes through runSide(),
    // so the timed work is the same as in a single profiled pass.
    const double archiveMs = medianMs([&] { runSide("archive", inputs); });
    const double unarchiveMs = medianMs([&] { runSide("unarchive", inputs); });
    const double plistWriteMs = medianMs([&] { runSide("plist-write", inputs); });
    const double plistReadMs = medianMs([&] { runSide("plist-read", inputs); });
    // The read side works from plistBytes, so the tree has no further use once the timings are
    // done.
    plist_free(inputs.tree);

    std::printf("Keyed archive, %d layouts of %d frames (median of %d runs)\n", kLayouts, kFrames,
                kRuns);
    // The sizes are cast to long long to match %lld, as qsizetype may be another type.
    std::printf("  archive bytes %lld, libplist tree bytes %lld\n",
                (long long)inputs.archive.size(), (long long)inputs.plistBytes.size());
    // The ratio is archive time over libplist time: 90 ms against 30 ms prints 3.00x, exactly at
    // the goal. The goal is only printed; the exit status does not depend on it.
    std::printf("  archive    %8.1f ms   libplist write %8.1f ms   ratio %.2fx (goal <= 3x)\n",
                archiveMs, plistWriteMs, archiveMs / plistWriteMs);
    std::printf("  unarchive  %8.1f ms   libplist read  %8.1f ms   ratio %.2fx (goal <= 3x)\n",
                unarchiveMs, plistReadMs, unarchiveMs / plistReadMs);
    return 0;
}
