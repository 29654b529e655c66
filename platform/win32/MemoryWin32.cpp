#include "platform/Memory.h"

// Large pages need a privilege that users do not hold: small ones serve.
std::shared_ptr<char[]> storageBlock(std::size_t size) {
    return std::shared_ptr<char[]>(new char[size]);
}
