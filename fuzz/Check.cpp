#include "fuzz/Check.h"

#include <cstdio>
#include <cstdlib>

void check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}
