// Runs kandrel-cli's command line on fuzzed arguments: the words of the input, separated by
// zero bytes, as the shell hands them over. It runs in a folder of its own that holds a
// small tree (folders, files, list files of each kind), made afresh for each input, and
// nothing it writes can land outside it: no word names a path that leaves the folder, for
// "/" becomes "_" and ".." becomes "._". Its output goes to string streams.
#include "cli/CommandLine.h"
#include "fuzz/Check.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Enough for every option and a few paths.
constexpr std::size_t maxWords = 32;

void write(const fs::path& file, std::string_view bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// The tree that the words find, with list files whose lines stay inside it. Words hold no
// "/", so the list files are at the top.
void makeTree(const fs::path& root) {
    fs::remove_all(root);
    for (const char* file :
         {"music/a.mp3", "music/B.FLAC", "music/sub/c.wav", "music/Disc.1/d.ogg", "notes.txt"})
        write(root / file, file);
    write(root / "list.m3u", "#EXTM3U\r\nmusic/a.mp3\r\n#note\r\nmissing.mp3\r\n\r\n");
    write(root / "names.lst", "music\\B.FLAC\r\nmusic/sub\r\n");
    write(root / "utf16.m3u", std::string("\xFF\xFE"
                                          "m\0/\0a\0.\0m\0p\0"
                                          "3\0\r\0\n\0",
                                          20));
    write(root / "list.pls", "[playlist]\nFile1=music/sub/c.wav\nNumberOfEntries=1\n");
    write(root / "list.xspf",
          "<?xml version=\"1.0\"?><playlist xmlns=\"http://xspf.org/ns/0/\"><trackList>"
          "<track><location>music/Disc.1/d.ogg</location></track></trackList></playlist>");
    fs::create_directories(root / "to");
}

// A word that names no path outside the folder.
std::string keptInside(std::string_view word) {
    std::string kept;
    for (const char c : word) {
        if (c == '/')
            kept += '_';
        else if (c == '.' && kept.ends_with('.'))
            kept += '_';
        else
            kept += c;
    }
    return kept;
}

std::vector<std::string> wordsOf(std::string_view input) {
    std::vector<std::string> words;
    for (std::size_t pos = 0; words.size() < maxWords;) {
        const std::size_t end = input.find('\0', pos);
        words.push_back(keptInside(input.substr(pos, end - pos)));
        if (end == std::string_view::npos)
            break;
        pos = end + 1;
    }
    return words;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    makeTree(runFolder());
    const std::vector<std::string> words =
        wordsOf(std::string_view(reinterpret_cast<const char*>(data), size));
    std::ostringstream out, err;
    // Relative paths are the tree's; libFuzzer's own are taken where it was started.
    const fs::path started = fs::current_path();
    fs::current_path(runFolder());
    const int status = runCommandLine(words, out, err);
    fs::current_path(started);

    CHECK(status == 0 || status == 1 || status == 2);
    // A usage error is told on standard error alone, with the way to the help.
    if (status == 2) {
        CHECK(out.str().empty());
        CHECK(err.str().starts_with("kandrel-cli: "));
        CHECK(err.str().ends_with("'kandrel-cli --help' を実行してください。\n"));
    }
    // Whatever failed is named there.
    if (status == 1)
        CHECK(err.str().find("kandrel-cli: ") != std::string::npos);
    return 0;
}
