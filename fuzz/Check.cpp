/*
 * Aborts on a broken invariant and gives the run one temporary folder, created on first use and
 * removed at normal exit.
 */
#include "fuzz/Check.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

void check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

const fs::path& runFolder() {
    // Never destroyed: the removal at exit runs after the destructors of statics made later.
    static const fs::path& folder = *[] {
        const fs::path memory = "/dev/shm";
        const fs::path parent = fs::is_directory(memory) ? memory : fs::temp_directory_path();
        std::string pattern = (parent / "kandrel-fuzz-XXXXXX").string();
        // mkdtemp overwrites the X's in pattern with the name it chose, so from here on pattern is
        // the real path.
        if (!::mkdtemp(pattern.data()))
            std::abort();
        std::atexit([] { fs::remove_all(runFolder()); });
        return new fs::path(pattern);
    }();
    return folder;
}
