#pragma once
#include <cstddef>

/// Memory the program is about to fill. A page's first write otherwise stops the program in the
/// kernel, page by page; on a virtual machine each such stop costs several times what a request
/// for many pages at once costs per page.
namespace MemoryPages {

/// Makes the whole pages of [data, data + bytes) present and writable in one request. Does
/// nothing where the system cannot (before Linux 5.14), or for less than a page; the memory
/// reads as before either way.
void prepareForWriting(void *data, std::size_t bytes);

/// Makes about `bytes` of the calling thread's heap present for the allocations that follow
/// on that thread: the memory is taken from the heap, prepared and given back in one free
/// piece, which the heap then hands out before growing. A block of 64 KiB above that piece
/// keeps the heap from returning it to the system at once; it goes at destruction, after which
/// the heap may return what is still unused. Destroy it on any thread.
class HeapAhead
{
public:
    explicit HeapAhead(std::size_t bytes);
    ~HeapAhead();
    HeapAhead(const HeapAhead &) = delete;
    HeapAhead &operator=(const HeapAhead &) = delete;

private:
    void *m_keeper = nullptr;
};

} // namespace MemoryPages
