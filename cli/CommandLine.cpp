#include "CommandLine.h"

#include "FileErrors.h"
#include "FileSystem.h"
#include "ListEditor.h"
#include "ListFile.h"
#include "Version.h"

#include <array>
#include <optional>
#include <ostream>
#include <string_view>

namespace {

constexpr std::string_view usage =
    "Usage: kandrel-cli [--filter=all|sound|movie|image] [--sort] [--utf16]\n"
    "                   [-o FILE | --output=FILE] PATH...\n";

constexpr std::string_view help =
    "Builds a list of files from PATHs as a drop on the Kandrel window does: folders\n"
    "are walked under the filter, .m3u and .lst list files are read, other paths are\n"
    "taken as they are. The list goes to FILE as an .m3u list file, or to standard\n"
    "output one entry a line.\n"
    "\n"
    "  --filter=KIND   all (default), sound, movie or image files from folders\n"
    "  --sort          keep the list in name order\n"
    "  --utf16         write FILE as UTF-16 with a byte order mark\n"
    "  -o, --output=FILE  write the list to FILE, replacing it\n"
    "  --help          show this help\n"
    "  --version       show the version\n";

constexpr std::array<std::string_view, 4> filterNames = {"all", "sound", "movie", "image"};

struct Options {
    int filterIndex = 0;
    bool sort = false;
    bool utf16 = false;
    std::optional<std::string> output;
    std::vector<std::string> paths;
};

struct UsageError {
    std::string message;
};

std::optional<int> filterIndexOf(std::string_view name) {
    for (std::size_t i = 0; i < filterNames.size(); ++i) {
        if (filterNames[i] == name)
            return static_cast<int>(i);
    }
    return std::nullopt;
}

// Options, or the usage error that stops the run.
Options parseOptions(const std::vector<std::string>& arguments) {
    Options options;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
            options.paths.push_back(arguments[i]);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument.starts_with("--filter=")) {
            const auto index = filterIndexOf(argument.substr(9));
            if (!index)
                throw UsageError{"unknown filter: " + std::string(argument.substr(9))};
            options.filterIndex = *index;
        } else if (argument == "--sort") {
            options.sort = true;
        } else if (argument == "--utf16") {
            options.utf16 = true;
        } else if (argument == "-o") {
            if (++i == arguments.size())
                throw UsageError{"-o needs a file"};
            options.output = arguments[i];
        } else if (argument.starts_with("--output=")) {
            options.output = std::string(argument.substr(9));
        } else {
            throw UsageError{"unknown option: " + std::string(argument)};
        }
    }
    if (options.paths.empty())
        throw UsageError{"no PATH given"};
    if (options.output && options.output->empty())
        throw UsageError{"the output file name is empty"};
    return options;
}

void writeEntries(const StringList& entries, std::ostream& out) {
    for (const std::string& entry : entries.lines()) {
        out.write(entry.data(), static_cast<std::streamsize>(entry.size()));
        out.put('\n');
    }
    out.flush();
}

} // namespace

std::string absolutePath(const std::string& path, const std::string& currentFolder) {
    const std::string full = path.starts_with('/') ? path : currentFolder + "/" + path;
    std::string result;
    std::size_t pos = 0;
    while (pos < full.size()) {
        const std::size_t end = std::min(full.find('/', pos), full.size());
        const std::string_view element = std::string_view(full).substr(pos, end - pos);
        if (!element.empty() && element != ".") {
            result += '/';
            result += element;
        }
        pos = end + 1;
    }
    return result.empty() ? "/" : result;
}

int runCommandLine(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    for (const std::string& argument : arguments) {
        if (argument == "--") {
            break;
        } else if (argument == "--help") {
            out << usage << '\n' << help;
            return 0;
        } else if (argument == "--version") {
            out << "kandrel-cli " << kandrelVersion << '\n' << kandrelDescription << '\n';
            return 0;
        }
    }

    Options options;
    try {
        options = parseOptions(arguments);
    } catch (const UsageError& error) {
        err << "kandrel-cli: " << error.message << '\n' << usage;
        return 2;
    }

    const std::string here = currentFolder();
    std::vector<std::string> paths;
    for (const std::string& path : options.paths) {
        paths.push_back(absolutePath(path, here));
        if (!pathExists(paths.back())) {
            err << "kandrel-cli: " << path << ": no such file or folder\n";
            return 1;
        }
    }

    PlainEntryList entries;
    entries.items().setSorted(options.sort);
    ListEditor editor(entries);
    try {
        editor.RefreshFilter(options.filterIndex, filterNames[options.filterIndex]);
        editor.AddDropped(paths);
        if (options.output)
            WriteListFile(*options.output, entries.items().text(), options.utf16);
        else
            writeEntries(entries.items(), out);
    } catch (const EStreamError& error) {
        err << "kandrel-cli: " << error.what() << '\n';
        return 1;
    }
    if (!out) {
        err << "kandrel-cli: the list could not be written to standard output\n";
        return 1;
    }
    return 0;
}
