#pragma once

#include <cstddef>
#include <memory>

// Memory for large stores of bytes.

// The size of the blocks that large stores are best made of: where the system has large
// pages, such a block is one page, filled by one page fault instead of five hundred.
constexpr std::size_t largeBlockSize = std::size_t{2} << 20;

// `size` bytes, not initialised; a block of largeBlockSize bytes in a large page where the
// system gives one.
std::shared_ptr<char[]> storageBlock(std::size_t size);
