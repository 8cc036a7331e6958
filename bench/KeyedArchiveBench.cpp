// Keyed archives of layout lists, the size of a template-index cache: encoding and decoding
// must stay linear in the number of objects (libplist's own binary writer and its indexed
// array access are not, which is why the archive writes and walks lists itself).

#include <platform/KeyedArchive.h>

#include <benchmark/benchmark.h>

#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace {

// Smallest object of the tree. Everything that differs between frames comes from x, so y and
// frameID are derived while encoding; width, height and layoutOrder are the same in each frame.
class Frame : public Archivable
{
public:
    double x = 0;
    QString archiveClassName() const override { return QStringLiteral("LayoutFrame"); }
    void encodeWithCoder(KeyedArchiver &coder) const override
    {
        // The largest x that makeLayouts sets is 15999 * 10 + 5 = 159995, which a float holds
        // exactly, so the narrowing changes no value.
        coder.encodeFloat(QStringLiteral("x"), float(x));
        coder.encodeFloat(QStringLiteral("y"), float(x / 2));
        coder.encodeFloat(QStringLiteral("width"), 600);
        coder.encodeFloat(QStringLiteral("height"), 400);
        coder.encodeInt64(QStringLiteral("layoutOrder"), 1);
        coder.encodeString(QStringLiteral("frameID"), QString::number(x));
    }
    static ArchivablePtr decode(KeyedUnarchiver &decoder)
    {
        auto frame = std::make_shared<Frame>();
        frame->x = decoder.decodeFloat(QStringLiteral("x"));
        // The result is dropped because Frame keeps no identifier, but the string lookup still
        // counts in the timed decoding.
        decoder.decodeString(QStringLiteral("frameID"));
        return frame;
    }
};

class Layout : public Archivable
{
public:
    QString key;
    std::vector<std::shared_ptr<Frame>> frames;
    QString archiveClassName() const override { return QStringLiteral("TemplateLayout"); }
    void encodeWithCoder(KeyedArchiver &coder) const override
    {
        // The list only borrows the frames; the shared pointers in this layout keep them alive
        // during the call below.
        QList<const Archivable *> list;
        for (const auto &frame : frames)
            list.append(frame.get());
        coder.encodeObjectList(QStringLiteral("frames"), list);
        coder.encodeString(QStringLiteral("uniquecode"), key);
        coder.encodeString(QStringLiteral("library_name"), QStringLiteral("Library"));
        coder.encodeInt64(QStringLiteral("page_base_content_divider_index"), 9223372036854775807LL);
    }
    static ArchivablePtr decode(KeyedUnarchiver &decoder)
    {
        auto layout = std::make_shared<Layout>();
        // The cast is unchecked. It holds because the archives read here have only Frame objects
        // under this key.
        for (const ArchivablePtr &frame : decoder.decodeObjectList(QStringLiteral("frames")))
            layout->frames.push_back(std::static_pointer_cast<Frame>(frame));
        layout->key = decoder.decodeString(QStringLiteral("uniquecode"));
        return layout;
    }
};

std::vector<std::shared_ptr<Layout>> makeLayouts(int count)
{
    std::vector<std::shared_ptr<Layout>> layouts;
    for (int i = 0; i < count; ++i) {
        auto layout = std::make_shared<Layout>();
        layout->key = QStringLiteral("Library---%1").arg(i);
        for (int j = 0; j < 6; ++j) {
            auto frame = std::make_shared<Frame>();
            // Steps of ten with six frames keep x unique: layout 2 gets 20 to 25, layout 3 starts
            // at 30.
            frame->x = i * 10 + j;
            layout->frames.push_back(frame);
        }
        layouts.push_back(layout);
    }
    return layouts;
}

// The returned pointers are valid only while the caller keeps the layouts vector.
QList<const Archivable *> roots(const std::vector<std::shared_ptr<Layout>> &layouts)
{
    QList<const Archivable *> list;
    for (const auto &layout : layouts)
        list.append(layout.get());
    return list;
}

void BM_ArchiveLayouts(benchmark::State &state)
{
    const auto layouts = makeLayouts(int(state.range(0)));
    const auto list = roots(layouts);
    // The layouts and root list are built before the loop, so only the encoding is timed.
    // DoNotOptimize keeps the unused archive from being optimised away.
    for (auto _ : state)
        benchmark::DoNotOptimize(KeyedArchiver::archivedDataWithObjectList(list));
    state.SetComplexityN(state.range(0));
}

void BM_UnarchiveLayouts(benchmark::State &state)
{
    const auto layouts = makeLayouts(int(state.range(0)));
    const QByteArray data = KeyedArchiver::archivedDataWithObjectList(roots(layouts));
    // Each name must equal the archiveClassName() of its type, since it selects the function that
    // rebuilds the object.
    const ArchiveClassList classes{{QStringLiteral("TemplateLayout"), &Layout::decode},
                                   {QStringLiteral("LayoutFrame"), &Frame::decode}};
    for (auto _ : state) {
        const auto list = KeyedUnarchiver::unarchivedObjectList(data, classes);
        // Only the number of root layouts is compared, not their contents.
        if (!list || list->size() != state.range(0))
            state.SkipWithError("the archive did not decode");
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

// The sizes are 250, 256, 1024, 4096 and 16000 layouts, and Complexity() fits a growth curve to
// the times. Each layout adds seven objects, itself and six frames, so linear in layouts also
// means linear in objects.
BENCHMARK(BM_ArchiveLayouts)->RangeMultiplier(4)->Range(250, 16000)->Complexity();
BENCHMARK(BM_UnarchiveLayouts)->RangeMultiplier(4)->Range(250, 16000)->Complexity();
BENCHMARK_MAIN();
