#include "MemoryPages.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace MemoryPages {

namespace {

// Below the heap's own threshold for mapping a block apart (128 KiB unless it was raised), so
// that every piece comes from the heap itself.
constexpr std::size_t kPieceBytes = 64 * 1024;

} // namespace

void prepareForWriting(void *data, std::size_t bytes)
{
    static const std::uintptr_t pageSize = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    // Only the pages wholly inside: the memory around belongs to others.
    const std::uintptr_t first = (start + pageSize - 1) & ~(pageSize - 1);
    const std::uintptr_t end = (start + bytes) & ~(pageSize - 1);
    if (data == nullptr || end <= first)
        return;
    // A kernel without the request refuses it (EINVAL); the pages then come one by one.
    ::madvise(reinterpret_cast<void *>(first), end - first, MADV_POPULATE_WRITE);
}

HeapAhead::HeapAhead(std::size_t bytes)
{
    std::vector<char *> pieces;
    pieces.reserve(bytes / kPieceBytes + 1);
    for (std::size_t taken = 0; taken < bytes; taken += kPieceBytes) {
        auto *piece = static_cast<char *>(std::malloc(kPieceBytes));
        if (!piece)
            break;
        pieces.push_back(piece);
    }
    if (pieces.empty())
        return;
    // The piece taken last lies above the others when they all came from the heap's end: kept,
    // it holds them apart from the end, so freeing them leaves one free piece in the heap.
    m_keeper = pieces.back();
    pieces.pop_back();
    // Pieces side by side are prepared in one request.
    std::sort(pieces.begin(), pieces.end());
    for (std::size_t at = 0; at < pieces.size();) {
        std::size_t next = at + 1;
        while (next < pieces.size()
               && std::size_t(pieces[next] - pieces[next - 1]) < 2 * kPieceBytes)
            ++next;
        prepareForWriting(pieces[at], std::size_t(pieces[next - 1] - pieces[at]) + kPieceBytes);
        at = next;
    }
    for (char *piece : pieces)
        std::free(piece);
}

HeapAhead::~HeapAhead()
{
    std::free(m_keeper);
}

} // namespace MemoryPages
