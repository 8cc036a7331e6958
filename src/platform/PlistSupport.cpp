/*
 * Checks, parses, converts and writes property lists in binary and XML form. Raw bytes go through
 * checkStructure first; parse hands them to libplist only after that, and toVariant and
 * fromVariant translate between its nodes and Qt values. Two binary paths work without libplist's
 * parser or writer: BinaryPlistBuilder collects deduplicated objects and lays them out in finish,
 * and BinaryPlistReader reads values in place from bytes that BinaryChecker has accepted. The
 * reader's accessors do no bounds checks of their own, so they depend on open having run that
 * checker. Its key lookups fill caches from const methods, so one reader must not serve several
 * threads without locking.
 */
#include "PlistSupport.h"

#include "VariantKind.h"

#include <QDateTime>
#include <QHash>
#include <QTimeZone>

#include <plist/plist.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// Seconds between 1970-01-01 and 2001-01-01, the epoch of property-list dates.
constexpr qint64 kPlistReferenceDateOffset = 978307200;

// Eight bytes long. The checks on offsets use the literal 8 for the same boundary: no object may
// start inside the magic.
const QByteArray kBinaryMagic = QByteArrayLiteral("bplist00");

quint64 readBigEndian(const uchar *bytes, int size)
{
    return PlistSupport::BinaryPlistReader::bigEndian(bytes, size);
}

// Offsets and references take 1 to 8 bytes (writers use 3 as well as powers of two).
bool isIntegerSize(int size)
{
    return size >= 1 && size <= 8;
}

// Walks a binary property list the way libplist will, without trusting any length or reference.
class BinaryChecker
{
public:
    // Keeps a raw pointer into `data`, so the byte array must outlive the checker and stay
    // unmodified while it runs. `problem` may be null; the verdict is then only the returned bool.
    BinaryChecker(const QByteArray &data, int maxDepth, QString *problem)
        : m_data(reinterpret_cast<const uchar *>(data.constData()))
        , m_size(quint64(data.size()))
        , m_maxDepth(maxDepth)
        , m_problem(problem)
    {
    }

    // Validates from the outside in: trailer, offset table, each object's offset, then the objects
    // reachable from the top one. Each stage relies on the one before, so the order matters:
    // readObject indexes m_offsets and measures against m_tableOffset without checking either
    // again. Objects that nothing reachable refers to have only their offset checked.
    bool run()
    {
        // 8 bytes of magic and 32 of trailer make 40 the smallest size that gets past here.
        // Without this test the trailer pointer could lie before the buffer.
        if (m_size < quint64(kBinaryMagic.size()) + 32)
            return fail(QStringLiteral("binary property list is truncated"));
        // Trailer layout as used here: byte 6 is the width of an offset, byte 7 the width of a
        // reference, then three 8-byte numbers from byte 8: object count, top object, position of
        // the offset table.
        const uchar *trailer = m_data + m_size - 32;
        m_offsetSize = trailer[6];
        m_refSize = trailer[7];
        m_objectCount = readBigEndian(trailer + 8, 8);
        const quint64 top = readBigEndian(trailer + 16, 8);
        m_tableOffset = readBigEndian(trailer + 24, 8);
        if (!isIntegerSize(m_offsetSize) || !isIntegerSize(m_refSize))
            return fail(QStringLiteral("binary property list has a bad trailer"));
        const quint64 tableEnd = m_size - 32;
        // The count is compared with a quotient because count times offset size could wrap around
        // 64 bits and look small. With 100 bytes between table start and trailer and 3-byte
        // offsets, at most 33 objects are accepted.
        if (m_objectCount == 0 || top >= m_objectCount || m_tableOffset < 8
            || m_tableOffset > tableEnd
            || m_objectCount > (tableEnd - m_tableOffset) / quint64(m_offsetSize))
            return fail(QStringLiteral("binary property list has a bad offset table"));
        // References must be able to name every object: with 1-byte references 256 objects (0 to
        // 255) still pass and 257 do not. A width of 8 is left out because shifting a 64-bit value
        // by 64 is undefined.
        if (m_refSize < 8 && m_objectCount > (quint64(1) << (8 * m_refSize)))
            return fail(QStringLiteral("binary property list has a bad offset table"));

        // The count has just been shown to fit the bytes of the table, so a forged count cannot
        // make this allocation larger than a fixed multiple of the input size.
        m_offsets.resize(m_objectCount);
        for (quint64 i = 0; i < m_objectCount; ++i) {
            // Objects must start after the magic and before the offset table. This is what lets
            // readObject fetch the marker byte without a further check.
            const quint64 offset =
                readBigEndian(m_data + m_tableOffset + i * quint64(m_offsetSize), m_offsetSize);
            if (offset < 8 || offset >= m_tableOffset)
                return fail(QStringLiteral("binary property list has an object outside its data"));
            m_offsets[i] = offset;
        }
        return checkDepthFrom(top);
    }

    // Hands the offset table over and leaves the checker without it, so call it once, after run()
    // has returned true.
    std::vector<quint64> takeOffsets() { return std::move(m_offsets); }

private:
    // A decoded object header. Scalars that readObject accepts straight from the switch leave
    // `count` and `refsStart` at 0; data, texts and containers fill both.
    struct Object
    {
        uchar kind = 0;
        quint64 count = 0;
        quint64 refsStart = 0; // containers only
    };

    // Returns false in every case, so callers can write `return fail(...)`; the message is dropped
    // when no problem string was given.
    bool fail(const QString &message)
    {
        if (m_problem)
            *m_problem = message;
        return false;
    }

    // True when `length` bytes from `position` end at or before the offset table. The subtraction
    // form cannot overflow, whereas position + length could wrap for a huge length taken from the
    // file.
    bool available(quint64 position, quint64 length) const
    {
        return position <= m_tableOffset && length <= m_tableOffset - position;
    }

    // Reads the header of object `index` and checks that all its bytes lie in the data.
    bool readObject(quint64 index, Object *object)
    {
        quint64 position = m_offsets[index];
        const uchar marker = m_data[position++];
        object->kind = marker >> 4;
        quint64 count = marker & 0x0f;
        switch (object->kind) {
        case 0x0:
            // libplist refuses null and fill objects.
            return marker == 0x08 || marker == 0x09
                       ? true
                       : fail(QStringLiteral("binary property list has an unknown object"));
        case 0x1:
            // The low nibble is a power of two, not a byte count: marker 0x12 announces 1 << 2 = 4
            // bytes. The largest accepted nibble, 4, means a 16-byte integer.
            return count <= 4 && available(position, quint64(1) << count)
                       ? true
                       : fail(QStringLiteral("binary property list has a bad integer"));
        case 0x2:
            return (count == 2 || count == 3) && available(position, quint64(1) << count)
                       ? true
                       : fail(QStringLiteral("binary property list has a bad real"));
        case 0x3:
            return marker == 0x33 && available(position, 8)
                       ? true
                       : fail(QStringLiteral("binary property list has a bad date"));
        case 0x8:
            // libplist reads references of 1 to 4 bytes only.
            return count <= 3 && available(position, count + 1)
                       ? true
                       : fail(QStringLiteral("binary property list has a bad reference"));
        case 0x4:
        case 0x5:
        case 0x6:
        case 0xa:
        case 0xc:
        case 0xd:
            break;
        default:
            return fail(QStringLiteral("binary property list has an unknown object"));
        }
        // A low nibble of 15 means the real count follows as an integer object of its own. The
        // bytes 5f 10 14 are an ASCII text of 20 characters: 0x10 announces one byte and 0x14 is
        // 20.
        if (count == 0x0f) {
            if (!available(position, 1))
                return fail(QStringLiteral("binary property list is truncated"));
            const uchar intMarker = m_data[position++];
            const int intSize = 1 << (intMarker & 0x0f);
            // The length must be an integer of at most 8 bytes, since a wider one would not fit
            // `count`. The nibble can shift to at most 1 << 15, which an int holds.
            if ((intMarker >> 4) != 0x1 || intSize > 8 || !available(position, quint64(intSize)))
                return fail(QStringLiteral("binary property list has a bad length"));
            count = readBigEndian(m_data + position, intSize);
            position += quint64(intSize);
        }
        object->count = count;
        // Bytes per counted element: 1 for data and ASCII, 2 for UTF-16 units, one reference for a
        // container member and two for a dictionary entry. A dictionary of 5 entries with 2-byte
        // references thus needs 20 bytes.
        quint64 unit = 1;
        if (object->kind == 0x6)
            unit = 2;
        else if (object->kind >= 0xa)
            unit = quint64(m_refSize) * (object->kind == 0xd ? 2 : 1);
        // The division comes first so that count * unit cannot wrap; only a count that passes it
        // is multiplied for the exact check.
        if (count > m_tableOffset / unit || !available(position, count * unit))
            return fail(QStringLiteral("binary property list has an object outside its data"));
        // This is the start of the payload for texts and data too, and checkKey reads a key's
        // characters through it.
        object->refsStart = position;
        return true;
    }

    // Dictionary keys must be texts without U+0000: libplist aborts on such a key (and cuts an
    // ASCII one short, which would merge keys). Keys shared by many dictionaries are read once.
    bool checkKey(quint64 index)
    {
        if (index >= m_objectCount)
            return fail(QStringLiteral("binary property list refers to a missing object"));
        // Allocated when the first key turns up, so lists without dictionaries pay nothing. Only
        // success is recorded, because a failure ends the whole check.
        if (m_checkedKeys.empty())
            m_checkedKeys.assign(m_objectCount, 0);
        if (m_checkedKeys[index])
            return true;
        Object key;
        if (!readObject(index, &key))
            return false;
        if (key.kind != 0x5 && key.kind != 0x6)
            return fail(QStringLiteral("binary property list has a key that is no text"));
        const quint64 unit = key.kind == 0x6 ? 2 : 1;
        const uchar *text = m_data + key.refsStart;
        for (quint64 i = 0; i < key.count; ++i) {
            // A UTF-16 unit is U+0000 only if both its bytes are zero. Plain letters such as 00 41
            // have one zero byte and must pass.
            const bool nul = unit == 2 ? text[2 * i] == 0 && text[2 * i + 1] == 0 : text[i] == 0;
            if (nul)
                return fail(QStringLiteral("binary property list has a key containing U+0000"));
        }
        m_checkedKeys[index] = 1;
        return true;
    }

    quint64 reference(const Object &object, quint64 slot) const
    {
        return readBigEndian(m_data + object.refsStart + slot * quint64(m_refSize), m_refSize);
    }

    // Depth-first over the reference graph with an explicit stack: finds cycles, bad references
    // and nesting deeper than allowed. Shared objects are visited once.
    bool checkDepthFrom(quint64 top)
    {
        // Active marks containers still on the stack, so meeting one again means it contains
        // itself. Done objects are skipped, which keeps the work proportional to the references in
        // the file even when many containers share members.
        enum : uchar { Unvisited, Active, Done };
        std::vector<uchar> state(m_objectCount, Unvisited);
        struct Frame
        {
            quint64 index;
            Object object;
            quint64 next;
        };
        std::vector<Frame> stack;
        auto enter = [&](quint64 index) -> bool {
            if (index >= m_objectCount)
                return fail(QStringLiteral("binary property list refers to a missing object"));
            if (state[index] == Active)
                return fail(QStringLiteral("binary property list contains itself"));
            if (state[index] == Done)
                return true;
            Object object;
            if (!readObject(index, &object))
                return false;
            // Kinds below 0xa hold no references, so they finish at once and take no nesting
            // level. With a limit of 1, an array of numbers passes and an array inside an array
            // fails.
            if (object.kind < 0xa) {
                state[index] = Done;
                return true;
            }
            if (int(stack.size()) >= m_maxDepth)
                return fail(
                    QStringLiteral("property list is nested deeper than %1").arg(m_maxDepth));
            state[index] = Active;
            stack.push_back(Frame{index, object, 0});
            return true;
        };
        if (!enter(top))
            return false;
        while (!stack.empty()) {
            // This reference dies when enter() pushes a new frame and the vector reallocates.
            // Everything needed from the frame, including the advance of `next`, must therefore be
            // done before that call.
            Frame &frame = stack.back();
            // A dictionary has twice as many slots as entries, keys first and then values. An
            // empty container has none and is finished on its first turn.
            const quint64 slots = frame.object.count * (frame.object.kind == 0xd ? 2 : 1);
            if (frame.next == slots) {
                state[frame.index] = Done;
                stack.pop_back();
                continue;
            }
            const quint64 slot = frame.next++;
            const quint64 child = reference(frame.object, slot);
            // Slots below `count` in a dictionary are keys and must also pass as text. checkKey
            // goes first because enter() would accept a number, or even a container, in that
            // place.
            if (frame.object.kind == 0xd && slot < frame.object.count && !checkKey(child))
                return false;
            if (!enter(child))
                return false;
        }
        return true;
    }

    const uchar *m_data;
    quint64 m_size;
    int m_maxDepth;
    QString *m_problem;
    int m_offsetSize = 0;
    int m_refSize = 0;
    quint64 m_objectCount = 0;
    quint64 m_tableOffset = 0;
    std::vector<quint64> m_offsets;
    std::vector<uchar> m_checkedKeys;
};

// Matches a complete tag name: the character after it must end the name, so "dict" matches
// "<dict>" and "<dict/>" but not "<dictionary>". Reaching `end` at any point counts as no match,
// which keeps the reads inside the buffer.
bool startsWithTag(const char *at, const char *end, const char *name)
{
    for (; *name; ++name, ++at) {
        if (at == end || *at != *name)
            return false;
    }
    return at != end
           && (*at == '>' || *at == '/' || *at == ' ' || *at == '\t' || *at == '\n' || *at == '\r');
}

// Refuses U+0000 (never valid in XML; libplist would cut a key or text short there) and counts
// the nesting of <array> and <dict> elements; libplist parses what is left.
bool checkXml(const QByteArray &data, int maxDepth, QString *problem)
{
    if (data.contains('\0')) {
        if (problem)
            *problem = QStringLiteral("XML property list contains U+0000");
        return false;
    }
    const char *at = data.constData();
    const char *end = at + data.size();
    int depth = 0;
    for (; at != end; ++at) {
        if (*at != '<')
            continue;
        const char *name = at + 1;
        const bool closing = name != end && *name == '/';
        if (closing)
            ++name;
        if (!startsWithTag(name, end, "array") && !startsWithTag(name, end, "dict"))
            continue;
        if (closing) {
            // A stray closing tag stops at zero. A negative depth would let the elements that
            // follow nest deeper than maxDepth.
            depth = std::max(0, depth - 1);
            continue;
        }
        // Looks for the end of the tag to tell <array/> from <array>. An empty element never gets
        // a closing tag, so counting it would raise the depth for good and refuse long lists of
        // empty containers.
        const char *close = name;
        while (close != end && *close != '>')
            ++close;
        if (close != end && close[-1] == '/')
            continue; // <array/>
        if (++depth > maxDepth) {
            if (problem)
                *problem = QStringLiteral("property list is nested deeper than %1").arg(maxDepth);
            return false;
        }
    }
    return true;
}

// Recognises XML by a leading '<', after an optional UTF-8 byte order mark and white space, plus
// "<plist" somewhere behind it. It only decides which check and parser to use and says nothing
// about well-formedness.
bool isXml(const QByteArray &data)
{
    qsizetype start = 0;
    if (data.startsWith("\xEF\xBB\xBF"))
        start = 3;
    while (start < data.size() && QChar::isSpace(uchar(data.at(start))))
        ++start;
    if (start >= data.size() || data.at(start) != '<')
        return false;
    return data.indexOf("<plist", start) >= 0;
}

// libplist keeps keys as C strings: one holding U+0000 would be cut short there.
bool isKeyText(const QString &key)
{
    return !key.contains(QChar(0));
}

// Copies the text out of the node by its stated length, so the result does not depend on the
// node's lifetime. A node without text gives an empty string.
QString nodeString(const void *node)
{
    uint64_t length = 0;
    const char *text = plist_get_string_ptr(const_cast<void *>(node), &length);
    return text ? QString::fromUtf8(text, qsizetype(length)) : QString();
}

// Appends the low `size` bytes of `value`, highest first: 300 in 2 bytes becomes 01 2c. Higher
// bytes are dropped silently, so the caller picks a size that holds the value.
void appendBigEndian(std::string *out, quint64 value, int size)
{
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
        out->push_back(char((value >> shift) & 0xff));
}

// Does the same into memory the caller has already sized, and returns the position after the last
// byte so that fields can be written one after another.
char *writeBigEndian(char *at, quint64 value, int size)
{
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
        *at++ = char((value >> shift) & 0xff);
    return at;
}

// Smallest number of bytes that holds `value`: 255 gives 1, 256 gives 2, 65536 gives 3 and zero
// still 1. The loop stops at 8 before the shift could reach 64 bits.
int bytesFor(quint64 value)
{
    int size = 1;
    while (size < 8 && value >= (quint64(1) << (8 * size)))
        ++size;
    return size;
}

// Converts libplist nodes into builder objects.
PlistSupport::BinaryPlistBuilder::Ref addNode(PlistSupport::BinaryPlistBuilder &builder,
                                              plist_t node)
{
    // Recurses into containers and collects the members' refs in a local vector first. The builder
    // needs a container's references side by side, and nested containers add theirs to the same
    // list in the meantime.
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return builder.boolean(value != 0);
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // Keeps the 64 bits as they are: a stored pattern of all ones is passed on as -1, which
        // the builder writes back as the same 8 bytes.
        return builder.integer(qint64(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return builder.real(value);
    }
    case PLIST_DATE: {
        int32_t seconds = 0;
        int32_t microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        return builder.date(double(seconds) + double(microseconds) / 1e6);
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char *bytes = plist_get_data_ptr(node, &length);
        return builder.data(QByteArray(bytes ? bytes : "", bytes ? qsizetype(length) : 0));
    }
    case PLIST_STRING:
        return builder.string(nodeString(node));
    case PLIST_UID: {
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        return builder.uid(value);
    }
    case PLIST_ARRAY: {
        std::vector<PlistSupport::BinaryPlistBuilder::Ref> members;
        for (void *item : PlistSupport::arrayItems(node))
            members.push_back(addNode(builder, item));
        return builder.array(members);
    }
    case PLIST_DICT: {
        std::vector<
            std::pair<PlistSupport::BinaryPlistBuilder::Ref, PlistSupport::BinaryPlistBuilder::Ref>>
            entries;
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        for (;;) {
            char *key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iter, &key, &value);
            // A null value marks the end of the dictionary. The key is a C string allocated by
            // libplist for the caller, so both ways through the loop free it, and the iterator is
            // freed after the loop.
            if (!value) {
                std::free(key);
                break;
            }
            const auto keyRef = builder.string(QString::fromUtf8(key));
            std::free(key);
            entries.emplace_back(keyRef, addNode(builder, value));
        }
        std::free(iter);
        return builder.dictionary(entries);
    }
    default:
        // No value kind of a property list; an empty text keeps the structure sound.
        return builder.string(QString());
    }
}

} // namespace

namespace PlistSupport {

// Objects live in one byte arena and one reference list; scalars are found again through an
// open-addressing table over the arena, so building costs no allocation per object.
struct BinaryPlistBuilder::Private
{
    // Describes one object by positions instead of pointers, because `arena` and `refs` both move
    // as they grow.
    struct Object
    {
        qsizetype offset = 0; // marker and payload (containers: marker and count) in `arena`
        qsizetype length = 0;
        size_t refStart = 0; // containers only, in `refs`
        size_t refCount = 0;
    };
    // Marks a free slot in `table`. It is the largest Ref, so it could clash only with an object
    // count no builder reaches.
    static constexpr Ref kEmpty = std::numeric_limits<Ref>::max();

    std::string arena;
    std::vector<Ref> refs;
    std::vector<Object> objects;
    // The size must stay a power of two: slotFor turns a hash into a slot with size - 1 as a mask.
    // The start value 1024 and the doubling in grow() keep it so.
    std::vector<Ref> table = std::vector<Ref>(1024, kEmpty);
    size_t scalarCount = 0;
    // The object being built. Markers, lengths and payload are gathered here and copied to the
    // arena only if no equal scalar exists yet.
    std::string scratch;

    QByteArrayView bytesOf(const Object &object) const
    {
        return QByteArrayView(arena.data() + object.offset, object.length);
    }

    // Returns the slot holding an equal scalar, or the free slot where it belongs. The marker is
    // part of the compared bytes, so integer 1 and real 1 never merge. The probing ends because
    // scalar() keeps at least half the table free.
    size_t slotFor(QByteArrayView bytes) const
    {
        const size_t mask = table.size() - 1;
        size_t slot = size_t(qHash(bytes)) & mask;
        while (table[slot] != kEmpty && bytesOf(objects[size_t(table[slot])]) != bytes)
            slot = (slot + 1) & mask;
        return slot;
    }

    void grow()
    {
        std::vector<Ref> old = std::move(table);
        table.assign(old.size() * 2, kEmpty);
        // Slots depend on the table size, so every ref is placed anew. The objects themselves stay
        // put, and refs handed out earlier remain valid.
        for (Ref ref : old) {
            if (ref != kEmpty)
                table[slotFor(bytesOf(objects[size_t(ref)]))] = ref;
        }
    }

    // A ref is simply the object's position in `objects`, and finish() writes the objects in that
    // order. Refs are therefore final as soon as they are returned.
    Ref append(QByteArrayView bytes, size_t refStart, size_t refCount)
    {
        const Ref ref = Ref(objects.size());
        objects.push_back(Object{qsizetype(arena.size()), bytes.size(), refStart, refCount});
        arena.append(bytes.data(), bytes.size());
        return ref;
    }

    // The shared object of the bytes in `scratch`.
    Ref scalar()
    {
        const QByteArrayView bytes(scratch.data(), qsizetype(scratch.size()));
        const size_t slot = slotFor(bytes);
        if (table[slot] != kEmpty)
            return table[slot];
        const Ref ref = append(bytes, 0, 0);
        table[slot] = ref;
        // Grows once more than half the slots are taken: the 513th distinct scalar turns 1024
        // slots into 2048.
        if (++scalarCount * 2 > table.size())
            grow();
        return ref;
    }

    void startScalar(uchar marker)
    {
        scratch.clear();
        scratch.push_back(char(marker));
    }

    // Starts `scratch` afresh, so it has to run before any payload is added. Counts up to 14 fit
    // the marker; from 15 on an integer object carries them: an array of 300 members starts with
    // af 11 01 2c.
    void lengthHeader(uchar kind, quint64 count)
    {
        scratch.clear();
        if (count < 15) {
            scratch.push_back(char((kind << 4) | count));
            return;
        }
        scratch.push_back(char((kind << 4) | 0x0f));
        const int size = count <= 0xff ? 1 : count <= 0xffff ? 2 : count <= 0xffffffffu ? 4 : 8;
        scratch.push_back(char(0x10 | (size == 1 ? 0 : size == 2 ? 1 : size == 4 ? 2 : 3)));
        appendBigEndian(&scratch, count, size);
    }

    // A container whose members were just added at the end of `refs`, from `start`.
    Ref container(uchar kind, quint64 count, size_t start)
    {
        lengthHeader(kind, count);
        // Containers bypass the lookup table. Their bytes here are only marker and count, so two
        // different arrays of equal length would otherwise be taken for one.
        return append(QByteArrayView(scratch.data(), qsizetype(scratch.size())), start,
                      refs.size() - start);
    }
};

BinaryPlistBuilder::BinaryPlistBuilder()
    : d(std::make_unique<Private>())
{
}

BinaryPlistBuilder::~BinaryPlistBuilder() = default;

BinaryPlistBuilder::Ref BinaryPlistBuilder::boolean(bool value)
{
    d->startScalar(value ? 0x09 : 0x08);
    return d->scalar();
}

BinaryPlistBuilder::Ref BinaryPlistBuilder::integer(qint64 value)
{
    // 1, 2 and 4 byte integers are unsigned, 8 byte ones signed.
    const quint64 bits = quint64(value);
    // Negative values need all 8 bytes because the shorter forms are read as unsigned. 200 becomes
    // 10 c8, while -1 becomes 13 followed by eight ff bytes.
    const int size = value < 0             ? 8
                     : bits <= 0xff        ? 1
                     : bits <= 0xffff      ? 2
                     : bits <= 0xffffffffu ? 4
                                           : 8;
    d->startScalar(uchar(0x10 | (size == 1 ? 0 : size == 2 ? 1 : size == 4 ? 2 : 3)));
    appendBigEndian(&d->scratch, bits, size);
    return d->scalar();
}

BinaryPlistBuilder::Ref BinaryPlistBuilder::real(double value)
{
    const float narrow = float(value);
    // Uses the 4-byte form only if nothing is lost: 0.5 survives the trip through float, 0.1 does
    // not and takes 8 bytes. NaN compares unequal to itself and so also takes the long form.
    if (double(narrow) == value) {
        quint32 bits = 0;
        std::memcpy(&bits, &narrow, sizeof bits);
        d->startScalar(0x22);
        appendBigEndian(&d->scratch, bits, 4);
    } else {
        quint64 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        d->startScalar(0x23);
        appendBigEndian(&d->scratch, bits, 8);
    }
    return d->scalar();
}

BinaryPlistBuilder::Ref BinaryPlistBuilder::string(const QString &text)
{
    // One character above 0x7f switches the whole text to UTF-16. The count is in UTF-16 units,
    // not bytes: a text of 3 such units gets marker 0x63 and 6 bytes of payload.
    bool ascii = true;
    for (QChar c : text) {
        if (c.unicode() > 0x7f) {
            ascii = false;
            break;
        }
    }
    d->lengthHeader(ascii ? 0x5 : 0x6, quint64(text.size()));
    std::string &out = d->scratch;
    const size_t start = out.size();
    out.resize(start + size_t(text.size()) * (ascii ? 1 : 2));
    // Taken after the resize, which may move the buffer.
    char *at = out.data() + start;
    for (QChar c : text) {
        if (ascii) {
            *at++ = char(c.unicode());
        } else {
            *at++ = char(c.unicode() >> 8);
            *at++ = char(c.unicode() & 0xff);
        }
    }
    return d->scalar();
}

BinaryPlistBuilder::Ref BinaryPlistBuilder::data(const QByteArray &bytes)
{
    d->lengthHeader(0x4, quint64(bytes.size()));
    d->scratch.append(bytes.constData(), size_t(bytes.size()));
    return d->scalar();
}

// `seconds` counts from the 2001 reference date, not from 1970. It is always stored as an 8-byte
// double.
BinaryPlistBuilder::Ref BinaryPlistBuilder::date(double seconds)
{
    quint64 bits = 0;
    std::memcpy(&bits, &seconds, sizeof bits);
    d->startScalar(0x33);
    appendBigEndian(&d->scratch, bits, 8);
    return d->scalar();
}

BinaryPlistBuilder::Ref BinaryPlistBuilder::uid(quint64 value)
{
    const int size = bytesFor(value);
    // The low nibble of a uid marker is the byte count minus one. A value that needs 3 bytes is
    // widened to 4: 65536 is written as 83 00 01 00 00.
    const int stored = size <= 1 ? 1 : size <= 2 ? 2 : size <= 4 ? 4 : 8;
    d->startScalar(uchar(0x80 | (stored - 1)));
    appendBigEndian(&d->scratch, value, stored);
    return d->scalar();
}

BinaryPlistBuilder::Ref BinaryPlistBuilder::array(const std::vector<Ref> &members)
{
    // `start` must be read before the insert, since container() takes everything from there to the
    // end of `refs` as this array's members.
    const size_t start = d->refs.size();
    d->refs.insert(d->refs.end(), members.begin(), members.end());
    return d->container(0xa, quint64(members.size()), start);
}

BinaryPlistBuilder::Ref BinaryPlistBuilder::dictionary(
    const std::vector<std::pair<Ref, Ref>> &entries)
{
    const size_t start = d->refs.size();
    // Keys first, then values, in two passes: that is the order in which the checker and valueAt()
    // read them.
    for (const auto &entry : entries)
        d->refs.push_back(entry.first);
    for (const auto &entry : entries)
        d->refs.push_back(entry.second);
    return d->container(0xd, quint64(entries.size()), start);
}

QByteArray BinaryPlistBuilder::finish(Ref top) const
{
    // Widths can be chosen only now, when the number of objects is known; until then references
    // are kept as plain indices. `top` goes into the trailer because the root is usually the last
    // object added, not the first.
    const quint64 count = quint64(d->objects.size());
    const int refSize = bytesFor(count > 0 ? count - 1 : 0);
    // Every object's bytes, then its references; the offset table; the trailer.
    const quint64 tableOffset = quint64(kBinaryMagic.size()) + quint64(d->arena.size())
                                + quint64(d->refs.size()) * quint64(refSize);
    // Object offsets all lie below tableOffset, so a width that holds it holds them too. A list
    // with just `true` has its object at 8 and its table at 9, and comes to 9 + 1 + 32 = 42 bytes.
    const int offsetSize = bytesFor(tableOffset);
    QByteArray out(qsizetype(tableOffset + count * quint64(offsetSize) + 32), Qt::Uninitialized);
    char *at = out.data();
    std::memcpy(at, kBinaryMagic.constData(), size_t(kBinaryMagic.size()));
    at += kBinaryMagic.size();
    // Two write positions advance together, `at` through the objects and `table` through their
    // offsets. After the loop `table` stands where the trailer begins.
    char *table = out.data() + tableOffset;
    for (const auto &object : d->objects) {
        table = writeBigEndian(table, quint64(at - out.data()), offsetSize);
        std::memcpy(at, d->arena.data() + object.offset, size_t(object.length));
        at += object.length;
        for (size_t i = 0; i < object.refCount; ++i)
            at = writeBigEndian(at, d->refs[object.refStart + i], refSize);
    }
    // The buffer was allocated uninitialized, so the unused first bytes of the trailer need an
    // explicit zero. With 2 width bytes and three 8-byte numbers the trailer comes to 32.
    std::memset(table, 0, 6);
    table += 6;
    *table++ = char(offsetSize);
    *table++ = char(refSize);
    table = writeBigEndian(table, count, 8);
    table = writeBigEndian(table, top, 8);
    writeBigEndian(table, tableOffset, 8);
    return out;
}

void NodeDeleter::operator()(void *node) const
{
    if (node)
        plist_free(node);
}

// A cheap test on how the data starts and, for XML, whether "<plist" occurs. Data that passes can
// still be refused by checkStructure or parse.
bool looksLikePropertyList(const QByteArray &data)
{
    return data.startsWith(kBinaryMagic) || isXml(data);
}

bool checkStructure(const QByteArray &data, int maxDepth, QString *problem)
{
    // libplist takes lengths as 32-bit numbers, and parse relies on this limit when it narrows the
    // size.
    if (data.size() > qsizetype(std::numeric_limits<uint32_t>::max())) {
        if (problem)
            *problem = QStringLiteral("property list is too large");
        return false;
    }
    if (data.startsWith(kBinaryMagic))
        return BinaryChecker(data, maxDepth, problem).run();
    if (isXml(data))
        return checkXml(data, maxDepth, problem);
    if (problem)
        *problem = QStringLiteral("data is not a property list");
    return false;
}

NodePtr parse(const QByteArray &data, int maxDepth, QString *problem)
{
    // Must come before the libplist calls: they then see only input whose structure has been
    // checked and whose size fits their length parameter.
    if (!checkStructure(data, maxDepth, problem))
        return nullptr;
    plist_t root = nullptr;
    if (data.startsWith(kBinaryMagic))
        plist_from_bin(data.constData(), uint32_t(data.size()), &root);
    else
        plist_from_xml(data.constData(), uint32_t(data.size()), &root);
    if (!root) {
        if (problem)
            *problem = QStringLiteral("property list could not be parsed");
        return nullptr;
    }
    // The caller owns the whole tree through the pointer. Nodes reached from it are borrowed and
    // die with it.
    return NodePtr(root);
}

// Builds a deep copy, so the node may be freed afterwards. A null node and a kind without a case
// here, such as a uid, give an invalid QVariant.
QVariant toVariant(const void *constNode)
{
    plist_t node = const_cast<void *>(constNode);
    if (!node)
        return {};
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return bool(value);
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return qint64(value);
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return value;
    }
    case PLIST_STRING:
        return nodeString(node);
    case PLIST_DATA: {
        uint64_t length = 0;
        const char *bytes = plist_get_data_ptr(node, &length);
        // QByteArray("") is empty but not null, so empty data stays distinguishable from a missing
        // value.
        return bytes ? QByteArray(bytes, qsizetype(length)) : QByteArray("");
    }
    case PLIST_DATE: {
        int32_t seconds = 0;
        int32_t microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        // Moves from the 2001 epoch to 1970 and to milliseconds; finer parts of the microseconds
        // are cut off. Seconds 1 with 500000 microseconds gives 978307201500.
        const qint64 ms = (kPlistReferenceDateOffset + seconds) * 1000 + microseconds / 1000;
        return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const std::vector<void *> items = arrayItems(node);
        list.reserve(qsizetype(items.size()));
        for (void *item : items)
            list.append(toVariant(item));
        return list;
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        for (;;) {
            char *key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iter, &key, &value);
            if (!value) {
                std::free(key);
                break;
            }
            map.insert(QString::fromUtf8(key), toVariant(value));
            std::free(key);
        }
        std::free(iter);
        return map;
    }
    default:
        return {};
    }
}

// Returns a tree the caller owns, or null for a value that has no property-list form. Inside
// containers such values are left out instead of failing the whole conversion.
NodePtr fromVariant(const QVariant &value)
{
    switch (variantKind(value)) {
    case VariantKind::Boolean:
        return NodePtr(plist_new_bool(value.toBool() ? 1 : 0));
    case VariantKind::SignedInteger:
        // A negative number is passed as its 64-bit pattern; toVariant's cast to qint64 turns it
        // back, so -1 comes back as -1.
        return NodePtr(plist_new_uint(uint64_t(value.toLongLong())));
    case VariantKind::UnsignedInteger:
        return NodePtr(plist_new_uint(uint64_t(value.toULongLong())));
    case VariantKind::Real:
        return NodePtr(plist_new_real(value.toDouble()));
    case VariantKind::Text:
        return NodePtr(plist_new_string(value.toString().toUtf8().constData()));
    case VariantKind::Bytes: {
        const QByteArray bytes = value.toByteArray();
        return NodePtr(plist_new_data(bytes.constData(), uint64_t(bytes.size())));
    }
    case VariantKind::Date: {
        const QDateTime date = value.toDateTime();
        if (!date.isValid())
            return nullptr;
        const qint64 ms = date.toMSecsSinceEpoch() - kPlistReferenceDateOffset * 1000;
        qint64 seconds = ms / 1000;
        qint64 rest = ms % 1000;
        // Division rounds toward zero, but the fraction must not be negative. For -500 ms it gives
        // 0 and -500, corrected to second -1 plus 500 ms, which means the same moment.
        if (rest < 0) {
            seconds -= 1;
            rest += 1000;
        }
        // libplist takes the seconds as a 32-bit number, which reaches about 68 years either side
        // of 2001. Dates beyond that give null instead of wrapping.
        if (seconds < std::numeric_limits<int32_t>::min()
            || seconds > std::numeric_limits<int32_t>::max())
            return nullptr;
        return NodePtr(plist_new_date(int32_t(seconds), int32_t(rest * 1000)));
    }
    case VariantKind::TextList:
    case VariantKind::List: {
        NodePtr array(plist_new_array());
        for (const QVariant &item : value.toList()) {
            // Appending passes ownership to the array, hence release(). An item that cannot be
            // converted is skipped, so the items after it move up one position.
            if (NodePtr child = fromVariant(item))
                plist_array_append_item(array.get(), child.release());
        }
        return array;
    }
    case VariantKind::Map: {
        NodePtr dict(plist_new_dict());
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            // Entries with such a key are dropped whole, since a shortened key could overwrite
            // another entry.
            if (!isKeyText(it.key()))
                continue;
            if (NodePtr child = fromVariant(it.value()))
                plist_dict_set_item(dict.get(), it.key().toUtf8().constData(), child.release());
        }
        return dict;
    }
    case VariantKind::Hash: {
        NodePtr dict(plist_new_dict());
        const QVariantHash hash = value.toHash();
        for (auto it = hash.cbegin(); it != hash.cend(); ++it) {
            if (!isKeyText(it.key()))
                continue;
            if (NodePtr child = fromVariant(it.value()))
                plist_dict_set_item(dict.get(), it.key().toUtf8().constData(), child.release());
        }
        return dict;
    }
    default:
        return nullptr;
    }
}

QByteArray toXml(const void *node)
{
    char *text = nullptr;
    uint32_t length = 0;
    plist_to_xml(const_cast<void *>(node), &text, &length);
    QByteArray result(text ? text : "", text ? qsizetype(length) : 0);
    // The text belongs to libplist and is freed with its own function after the copy has been
    // made.
    plist_to_xml_free(text);
    return result;
}

// The returned nodes are borrowed from the array: do not free them, and do not use them after the
// array is gone. Null or a node of another kind gives an empty vector.
std::vector<void *> arrayItems(const void *constArray)
{
    std::vector<void *> items;
    plist_t array = const_cast<void *>(constArray);
    if (!array || plist_get_node_type(array) != PLIST_ARRAY)
        return items;
    items.reserve(plist_array_get_size(array));
    plist_array_iter iter = nullptr;
    plist_array_new_iter(array, &iter);
    for (;;) {
        plist_t item = nullptr;
        plist_array_next_item(array, iter, &item);
        if (!item)
            break;
        items.push_back(item);
    }
    std::free(iter);
    return items;
}

QByteArray toBinary(const void *node)
{
    if (!node)
        return {};
    BinaryPlistBuilder builder;
    const BinaryPlistBuilder::Ref top = addNode(builder, const_cast<void *>(node));
    return builder.finish(top);
}

std::optional<BinaryPlistReader> BinaryPlistReader::open(const QByteArray &data, int maxDepth,
                                                         QString *problem)
{
    if (!data.startsWith(kBinaryMagic)) {
        if (problem)
            *problem = QStringLiteral("data is not a binary property list");
        return std::nullopt;
    }
    if (data.size() > qsizetype(std::numeric_limits<uint32_t>::max())) {
        if (problem)
            *problem = QStringLiteral("property list is too large");
        return std::nullopt;
    }
    // The reader is filled only after a successful run. Offsets, references, lengths and key kinds
    // of everything reachable from the top are then known to be good, and the accessors build on
    // that.
    BinaryChecker checker(data, maxDepth, problem);
    if (!checker.run())
        return std::nullopt;
    BinaryPlistReader reader;
    reader.m_offsets = checker.takeOffsets();
    // The copy shares or owns the buffer that m_data points into, so the bytes live as long as the
    // reader. m_data is taken from m_bytes, not from the argument, to keep the two together.
    reader.m_bytes = data;
    reader.m_data = reinterpret_cast<const uchar *>(reader.m_bytes.constData());
    const uchar *trailer = reader.m_data + reader.m_bytes.size() - 32;
    reader.m_refSize = trailer[7];
    reader.m_count = readBigEndian(trailer + 8, 8);
    reader.m_top = readBigEndian(trailer + 16, 8);
    return reader;
}

quint64 BinaryPlistReader::count(Index index) const
{
    return header(index).count;
}

bool BinaryPlistReader::boolean(Index index) const
{
    return header(index).marker == 0x09;
}

// Returns the raw bits. For an 8-byte integer the caller has to cast to a signed type to see a
// negative value.
quint64 BinaryPlistReader::integer(Index index) const
{
    const Header object = header(index);
    const int size = 1 << (object.marker & 0x0f);
    // Of a 16-byte integer only the low 8 bytes count.
    return size > 8 ? readBigEndian(object.payload + (size - 8), 8)
                    : readBigEndian(object.payload, size);
}

double BinaryPlistReader::real(Index index) const
{
    const Header object = header(index);
    if ((object.marker & 0x0f) == 2) {
        const auto bits = quint32(readBigEndian(object.payload, 4));
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return double(value);
    }
    const quint64 bits = readBigEndian(object.payload, 8);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double BinaryPlistReader::date(Index index) const
{
    const quint64 bits = readBigEndian(header(index).payload, 8);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

QString BinaryPlistReader::string(Index index) const
{
    const Header object = header(index);
    if ((object.marker >> 4) == 0x5)
        return QString::fromUtf8(reinterpret_cast<const char *>(object.payload),
                                 qsizetype(object.count));
    // UTF-16 big-endian; an unpaired surrogate is left out, as libplist leaves it.
    QString text;
    text.reserve(qsizetype(object.count));
    for (quint64 i = 0; i < object.count; ++i) {
        const char16_t unit = char16_t(readBigEndian(object.payload + 2 * i, 2));
        // A high surrogate is kept only together with the low one after it, and `++i` then steps
        // over that second half. In d83d 0041 the first unit is dropped, and 0041 is handled
        // normally in the next round.
        if (QChar::isHighSurrogate(unit)) {
            if (i + 1 < object.count) {
                const char16_t next = char16_t(readBigEndian(object.payload + 2 * i + 2, 2));
                if (QChar::isLowSurrogate(next)) {
                    text.append(QChar(unit));
                    text.append(QChar(next));
                    ++i;
                }
            }
            continue;
        }
        if (QChar::isLowSurrogate(unit))
            continue;
        text.append(QChar(unit));
    }
    return text;
}

QByteArray BinaryPlistReader::data(Index index) const
{
    const Header object = header(index);
    return object.count == 0 ? QByteArray("")
                             : QByteArray(reinterpret_cast<const char *>(object.payload),
                                          qsizetype(object.count));
}

quint64 BinaryPlistReader::uid(Index index) const
{
    const Header object = header(index);
    // The count nibble is one less than the number of bytes, so marker 0x81 means 2 bytes.
    return readBigEndian(object.payload, int(object.count) + 1);
}

// `slot` is not checked here and must be below count(array). The same holds for keyAt and valueAt
// with the dictionary's count.
BinaryPlistReader::Index BinaryPlistReader::member(Index array, quint64 slot) const
{
    return reference(header(array).payload + slot * quint64(m_refSize));
}

BinaryPlistReader::Index BinaryPlistReader::keyAt(Index dictionary, quint64 slot) const
{
    return reference(header(dictionary).payload + slot * quint64(m_refSize));
}

BinaryPlistReader::Index BinaryPlistReader::valueAt(Index dictionary, quint64 slot) const
{
    const Header object = header(dictionary);
    // The values follow all the keys. With 3 entries and 2-byte references, value 1 is found (3 +
    // 1) * 2 = 8 bytes into the payload.
    return reference(object.payload + (object.count + slot) * quint64(m_refSize));
}

// `asciiText` must say truthfully whether `text` is pure ASCII: it selects a byte-by-byte
// comparison that needs no temporary string. It has no influence on keys stored as UTF-16.
bool BinaryPlistReader::keyEquals(Index key, QStringView text, bool asciiText) const
{
    const Header object = header(key);
    if ((object.marker >> 4) == 0x6) {
        if (object.count != quint64(text.size()))
            return false;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (readBigEndian(object.payload + 2 * i, 2) != text[i].unicode())
                return false;
        }
        return true;
    }
    // An ASCII key; other bytes in it are read as UTF-8, like every text, and so can only equal
    // a text that is not ASCII itself.
    const auto *bytes = reinterpret_cast<const char *>(object.payload);
    if (!asciiText)
        return QString::fromUtf8(bytes, qsizetype(object.count)) == text;
    if (object.count != quint64(text.size()))
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].unicode() != uchar(bytes[i]))
            return false;
    }
    return true;
}

bool BinaryPlistReader::keyEquals(Index key, QLatin1StringView text) const
{
    const Header object = header(key);
    if ((object.marker >> 4) == 0x5)
        return object.count == quint64(text.size())
               && std::memcmp(object.payload, text.data(), size_t(text.size())) == 0;
    const QString wide(text);
    // Only UTF-16 keys get here, and for them the last argument is not looked at.
    return keyEquals(key, QStringView(wide), false);
}

namespace {

// FNV-1a over the bytes of an ASCII key: keys are short, so a simple hash serves.
constexpr quint64 kHashBasis = 14695981039346656037ull;
constexpr quint64 kHashPrime = 1099511628211ull;

// learnKeysOf stores keys under this hash, and value() for QStringView computes it inline while
// narrowing the key. The two loops must stay identical, or lookups would miss keys that exist.
quint64 textHash(std::string_view text)
{
    quint64 hash = kHashBasis;
    for (const char c : text)
        hash = (hash ^ uchar(c)) * kHashPrime;
    return hash;
}

} // namespace

// Finds the one key object known for a text, probing from the hash until a free entry proves it
// absent. The returned pointer goes stale when addKeyObject enlarges the table.
const BinaryPlistReader::KeyObject *BinaryPlistReader::keyObject(std::string_view text,
                                                                 quint64 hash) const
{
    if (m_keyObjects.empty())
        return nullptr;
    const size_t mask = m_keyObjects.size() - 1;
    for (size_t at = size_t(hash) & mask;; at = (at + 1) & mask) {
        const KeyObject &entry = m_keyObjects[at];
        if (entry.object == kNone)
            return nullptr;
        if (entry.hash == hash && entry.length == text.size()
            && std::memcmp(m_keyTexts.data() + entry.textOffset, text.data(), text.size()) == 0)
            return &entry;
    }
}

// Returns false if the text already belongs to another key object. Lookups compare references, not
// texts, so two objects with the same text would make one of them unfindable.
bool BinaryPlistReader::addKeyObject(std::string_view text, quint64 hash, Index object) const
{
    if (keyObject(text, hash))
        return false;
    // Keeps the table at most half full, so probing always meets a free entry. It starts at 64,
    // and the 33rd key doubles it to 128; sizes stay powers of two for the mask. Stored hashes
    // spare rereading the texts.
    if (size_t(m_keyObjectCount + 1) * 2 > m_keyObjects.size()) {
        std::vector<KeyObject> entries(std::max<size_t>(64, m_keyObjects.size() * 2));
        const size_t mask = entries.size() - 1;
        for (const KeyObject &entry : m_keyObjects) {
            if (entry.object == kNone)
                continue;
            size_t at = size_t(entry.hash) & mask;
            while (entries[at].object != kNone)
                at = (at + 1) & mask;
            entries[at] = entry;
        }
        m_keyObjects.swap(entries);
    }
    const size_t mask = m_keyObjects.size() - 1;
    size_t at = size_t(hash) & mask;
    while (m_keyObjects[at].object != kNone)
        at = (at + 1) & mask;
    // The text's offset is the length of m_keyTexts before the append, so the entry must be made
    // first. The final 0 is the starting guess for the key's slot.
    m_keyObjects[at] = KeyObject{hash, object, quint32(m_keyTexts.size()), quint32(text.size()), 0};
    m_keyTexts.append(text);
    ++m_keyObjectCount;
    return true;
}

// Registers all keys of a dictionary so that learnedValue can find them by object. Returns false
// when comparing objects could give another answer than comparing texts: a key object used twice,
// equal texts in separate objects, or a key that is not ASCII.
bool BinaryPlistReader::learnKeysOf(Index dictionary, const Header &object) const
{
    // Both tables have one entry per object in the file and are created on the first lookup.
    // m_objectStates serves dictionaries and keys alike, as an object is never both.
    if (m_objectStates.empty()) {
        m_objectStates.assign(size_t(m_count), kUnseen);
        m_keyLastDictionary.assign(size_t(m_count), kNone);
    }
    uchar &dictionaryState = m_objectStates[size_t(dictionary)];
    if (dictionaryState == kLearned)
        return true;
    for (quint64 slot = 0; slot < object.count; ++slot) {
        const Index key = reference(object.payload + slot * quint64(m_refSize));
        // One key object twice in a dictionary: only a search from the front finds the first.
        if (m_keyLastDictionary[size_t(key)] == dictionary)
            return false;
        // Remembering the last dictionary that used a key finds repeats in one pass, with nothing
        // to clear between dictionaries.
        m_keyLastDictionary[size_t(key)] = dictionary;
        uchar &keyState = m_objectStates[size_t(key)];
        if (keyState == kLearned)
            continue;
        if (keyState == kUnusable || kind(key) != Kind::String)
            return false;
        // Texts of ASCII keys compare the same way whatever their stored form; anything else is
        // left to the search by text.
        const Header text = header(key);
        std::string ascii;
        ascii.reserve(size_t(text.count));
        const bool wide = (text.marker >> 4) == 0x6;
        for (quint64 i = 0; i < text.count; ++i) {
            const quint64 unit = wide ? readBigEndian(text.payload + 2 * i, 2) : text.payload[i];
            if (unit >= 0x80) {
                keyState = kUnusable;
                return false;
            }
            ascii.push_back(char(unit));
        }
        if (ascii.size() > std::numeric_limits<quint32>::max()
            || !addKeyObject(ascii, textHash(ascii), key)) {
            keyState = kUnusable;
            return false;
        }
        keyState = kLearned;
    }
    dictionaryState = kLearned;
    return true;
}

// kNone has two meanings here: the key is absent, or the reader has just given up on learned keys.
// Callers tell them apart by looking at m_searchByText afterwards.
BinaryPlistReader::Index BinaryPlistReader::learnedValue(Index dictionary,
                                                         std::string_view asciiKey,
                                                         quint64 hash) const
{
    Header object;
    // Several lookups in a row usually go to the same dictionary, so its header is kept and the
    // learning step skipped.
    if (dictionary == m_lastDictionary) {
        object = m_lastHeader;
    } else {
        object = header(dictionary);
        if (!learnKeysOf(dictionary, object)) {
            // The switch applies to the whole reader, not just this dictionary; later lookups go
            // straight to the search by text.
            m_searchByText = true;
            return kNone;
        }
        m_lastDictionary = dictionary;
        m_lastHeader = object;
    }
    // Every key of a learned dictionary is known: an unknown text is in none of them.
    const KeyObject *known = keyObject(asciiKey, hash);
    if (!known)
        return kNone;
    const auto keyAtSlot = [&](quint64 slot) {
        return reference(object.payload + slot * quint64(m_refSize));
    };
    // Tries the slot where this key was last found. Dictionaries of the same shape tend to hold it
    // in the same place, so one comparison is often enough; otherwise all slots are scanned and
    // the guess is updated.
    quint64 slot = known->slot;
    if (slot >= object.count || keyAtSlot(slot) != known->object) {
        for (slot = 0; slot < object.count && keyAtSlot(slot) != known->object; ++slot) {
        }
        if (slot == object.count)
            return kNone;
        known->slot = slot;
    }
    return reference(object.payload + (object.count + slot) * quint64(m_refSize));
}

BinaryPlistReader::Index BinaryPlistReader::value(Index dictionary, QStringView key) const
{
    bool asciiKey = true;
    // Up to 64 characters are narrowed into a stack buffer and hashed in the same pass, without an
    // allocation. Longer keys and those with non-ASCII characters use the search by text below.
    if (!m_searchByText && key.size() <= 64) {
        char bytes[64];
        quint64 hash = kHashBasis;
        for (qsizetype i = 0; i < key.size(); ++i) {
            const char16_t unit = key[i].unicode();
            if (unit >= 0x80) {
                asciiKey = false;
                break;
            }
            bytes[i] = char(unit);
            hash = (hash ^ uchar(unit)) * kHashPrime;
        }
        if (asciiKey) {
            const Index found =
                learnedValue(dictionary, std::string_view(bytes, size_t(key.size())), hash);
            // If the reader still trusts its learned keys, the answer is final even when it is
            // kNone. Otherwise learning has just failed, and the loop below has to decide.
            if (!m_searchByText)
                return found;
        }
    } else {
        for (QChar c : key) {
            if (c.unicode() >= 0x80) {
                asciiKey = false;
                break;
            }
        }
    }
    const Header object = header(dictionary);
    // Runs from the front, so the first of several equal keys wins. The learned path keeps to that
    // by refusing dictionaries with repeated keys.
    for (quint64 slot = 0; slot < object.count; ++slot) {
        if (keyEquals(reference(object.payload + slot * quint64(m_refSize)), key, asciiKey))
            return reference(object.payload + (object.count + slot) * quint64(m_refSize));
    }
    return kNone;
}

// Works like the overload above, but the key is already in bytes, so it is hashed in place and its
// length does not matter.
BinaryPlistReader::Index BinaryPlistReader::value(Index dictionary, QLatin1StringView key) const
{
    bool asciiKey = true;
    for (char c : key) {
        if (uchar(c) >= 0x80) {
            asciiKey = false;
            break;
        }
    }
    if (asciiKey && !m_searchByText) {
        const std::string_view text(key.data(), size_t(key.size()));
        const Index found = learnedValue(dictionary, text, textHash(text));
        if (!m_searchByText)
            return found;
    }
    const Header object = header(dictionary);
    for (quint64 slot = 0; slot < object.count; ++slot) {
        if (keyEquals(reference(object.payload + slot * quint64(m_refSize)), key))
            return reference(object.payload + (object.count + slot) * quint64(m_refSize));
    }
    return kNone;
}

// nullopt means that checking or parsing failed, with the reason in `problem`. The node tree is
// freed on return, which is fine because toVariant has copied everything.
std::optional<QVariant> variantFromData(const QByteArray &data, int maxDepth, QString *problem)
{
    NodePtr root = parse(data, maxDepth, problem);
    if (!root)
        return std::nullopt;
    return toVariant(root.get());
}

} // namespace PlistSupport
