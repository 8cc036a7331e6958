#include <platform/MemoryPages.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace {

const std::size_t kPage = std::size_t(::sysconf(_SC_PAGESIZE));

long threadFaults()
{
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// Whether this kernel fills pages on request (Linux 5.14 on).
bool kernelPreparesPages()
{
    void *page = ::mmap(nullptr, kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    const bool prepares = ::madvise(page, kPage, MADV_POPULATE_WRITE) == 0;
    ::munmap(page, kPage);
    return prepares;
}

} // namespace

TEST(MemoryPagesTest, PreparingKeepsWhatTheMemoryHolds)
{
    // Ranges that start and end inside pages, span none whole, or are empty.
    std::vector<unsigned char> memory(5 * kPage + 123);
    for (std::size_t at = 0; at < memory.size(); ++at)
        memory[at] = static_cast<unsigned char>(at * 7 + 3);
    const std::vector<unsigned char> before = memory;
    struct Range
    {
        std::size_t offset, bytes;
    };
    for (const Range range : {Range{0, memory.size()}, Range{17, 3 * kPage + 5}, Range{1, 10},
                              Range{kPage - 1, 2}, Range{40, 0}}) {
        MemoryPages::prepareForWriting(memory.data() + range.offset, range.bytes);
        EXPECT_EQ(memory, before) << "offset " << range.offset << ", " << range.bytes << " bytes";
    }
    MemoryPages::prepareForWriting(nullptr, 10 * kPage);
}

TEST(MemoryPagesTest, PreparedPagesAreWrittenWithoutStopping)
{
    if (!kernelPreparesPages())
        GTEST_SKIP() << "this kernel does not fill pages on request";
    constexpr std::size_t kPages = 64;
    auto *memory = static_cast<char *>(::mmap(nullptr, kPages * kPage, PROT_READ | PROT_WRITE,
                                              MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(memory, MAP_FAILED);
    // Not page-aligned at either end: the whole pages inside are prepared.
    MemoryPages::prepareForWriting(memory + 10, kPages * kPage - 20);
    const long before = threadFaults();
    for (std::size_t page = 1; page + 1 < kPages; ++page)
        memory[page * kPage] = 1;
    EXPECT_LE(threadFaults() - before, 1) << "the first writes to prepared pages stopped";

    // The partly covered first and last pages were left alone.
    const long edges = threadFaults();
    memory[0] = 1;
    memory[(kPages - 1) * kPage] = 1;
    EXPECT_EQ(threadFaults() - edges, 2);
    ::munmap(memory, kPages * kPage);
}

TEST(MemoryPagesTest, HeapAheadServesTheThreadsNextAllocations)
{
    if (!kernelPreparesPages())
        GTEST_SKIP() << "this kernel does not fill pages on request";
    // On a thread of its own (a heap of its own); 300 KiB in small blocks, written. Without the
    // heap made ready, they stop at nearly every page.
    long faults = -1;
    std::thread([&faults] {
        const MemoryPages::HeapAhead ahead(512 * 1024);
        std::vector<void *> blocks;
        blocks.reserve(1500);
        const long before = threadFaults();
        for (int index = 0; index < 1500; ++index) {
            void *block = std::malloc(200);
            std::memset(block, index, 200);
            blocks.push_back(block);
        }
        faults = threadFaults() - before;
        for (void *block : blocks)
            std::free(block);
    }).join();
    EXPECT_GE(faults, 0);
    EXPECT_LE(faults, 8) << "300 KiB of blocks took " << faults << " page faults";
}
