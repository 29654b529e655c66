#include "platform/Memory.h"

#include <cstdlib>
#include <new>
#include <sys/mman.h>

std::shared_ptr<char[]> storageBlock(std::size_t size) {
    if (size != largeBlockSize)
        return std::shared_ptr<char[]>(new char[size]);
    void* block = std::aligned_alloc(largeBlockSize, size);
    if (!block)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    // Only a wish: without transparent large pages the block is made of small ones.
    ::madvise(block, size, MADV_HUGEPAGE);
#endif
    return std::shared_ptr<char[]>(static_cast<char*>(block),
                                   [](char* bytes) { std::free(bytes); });
}
