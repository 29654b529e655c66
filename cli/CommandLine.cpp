#include "cli/CommandLine.h"

#include "generated/Version.h"
#include "list/ListEditor.h"
#include "list/ListFile.h"
#include "list/Transfer.h"
#include "platform/FailureText.h"
#include "platform/FileErrors.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <array>
#include <optional>
#include <ostream>
#include <string_view>

namespace {

constexpr std::string_view usage =
    "Usage: kandrel-cli [--filter=all|sound|movie|image] [--sort] [--utf16] [--names-only]\n"
    "                   [-o FILE | --output=FILE] [--copy-to=DIR] PATH...\n";

constexpr std::string_view help =
    "Builds a list of files from PATHs as a drop on the Kandrel window does: folders\n"
    "are walked under the filter, .m3u and .lst list files are read, other paths are\n"
    "taken as they are. The list goes to FILE as an .m3u list file, or to standard\n"
    "output one entry a line. With --copy-to the listed files are copied into DIR.\n"
    "\n"
    "  --filter=KIND   all (default), sound, movie or image files from folders\n"
    "  --sort          keep the list in name order\n"
    "  --utf16         write FILE as UTF-16 with a byte order mark\n"
    "  --names-only    write and print the entries' names without their paths\n"
    "  -o, --output=FILE  write the list to FILE, replacing it\n"
    "  --copy-to=DIR   copy every listed file into the folder DIR, never replacing a\n"
    "                  file there; without -o the list is not printed\n"
    "  --help          show this help\n"
    "  --version       show the version\n";

constexpr std::array<std::string_view, 4> filterNames = {"all", "sound", "movie", "image"};

struct Options {
    int filterIndex = 0;
    bool sort = false;
    bool utf16 = false;
    bool namesOnly = false;
    std::optional<std::string> output;
    std::optional<std::string> copyTo;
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
        } else if (argument == "--names-only") {
            options.namesOnly = true;
        } else if (argument == "-o") {
            if (++i == arguments.size())
                throw UsageError{"-o needs a file"};
            options.output = arguments[i];
        } else if (argument.starts_with("--output=")) {
            options.output = std::string(argument.substr(9));
        } else if (argument.starts_with("--copy-to=")) {
            options.copyTo = std::string(argument.substr(10));
        } else {
            throw UsageError{"unknown option: " + std::string(argument)};
        }
    }
    if (options.paths.empty())
        throw UsageError{"no PATH given"};
    if (options.output && options.output->empty())
        throw UsageError{"the output file name is empty"};
    if (options.copyTo && options.copyTo->empty())
        throw UsageError{"the folder name to copy to is empty"};
    return options;
}

void writeEntries(const std::vector<std::string>& entries, std::ostream& out) {
    for (const std::string& entry : entries) {
        out.write(entry.data(), static_cast<std::streamsize>(entry.size()));
        out.put('\n');
    }
    out.flush();
}

// An entry on one line of a message: control characters and bytes that are not UTF-8 are
// written as escapes (\n, \r, \xFF).
std::string oneLine(std::string_view entry) {
    const CodePage codePage = systemCodePage();
    std::string line;
    for (std::size_t pos = 0; pos < entry.size();) {
        const std::size_t length = codePage.charLength(entry, pos);
        const auto byte = static_cast<unsigned char>(entry[pos]);
        if (byte == '\n') {
            line += "\\n";
        } else if (byte == '\r') {
            line += "\\r";
        } else if (byte < 0x20 || byte == 0x7F ||
                   !codePage.toUtf16Exactly(entry.substr(pos, length))) {
            constexpr std::string_view digits = "0123456789ABCDEF";
            line += {'\\', 'x', digits[byte >> 4], digits[byte & 0xF]};
        } else {
            line += entry.substr(pos, length);
        }
        pos += length;
    }
    return line;
}

std::string_view leftOutCause(LeftOut reason) {
    return reason == LeftOut::LineBreak ? "it holds a line break"
                                        : "it is not UTF-8, which UTF-16 cannot hold";
}

// Copies the listed files, naming each failure with its cause as it happens, and the
// counts at the end. The progress line rewrites itself, so it is shown only on a terminal,
// and a failure's line takes its place. Gives whether nothing failed.
bool copyListed(const StringList& entries, const std::string& folder, bool showProgress,
                std::ostream& err) {
    const std::string_view lineStart = showProgress ? "\r" : "";
    TransferSteps steps;
    steps.failed = [&](const TransferFailure& failure) {
        err << lineStart << "kandrel-cli: " << failure.entry << ": " << failureText(failure.failure)
            << '\n';
    };
    if (showProgress) {
        steps.afterEach = [&err](int done, int count) {
            err << "\r  " + std::to_string(done) + "/" + std::to_string(count) << std::flush;
        };
    }
    const TransferReport report = transferFiles(entries.lines(), folder, steps);
    err << lineStart << "kandrel-cli: " << report.copied << " copied, " << report.alreadyThere
        << " already there, " << report.failures.size() << " failed\n";
    return report.failures.empty();
}

} // namespace

int runCommandLine(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                   bool showProgress) {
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
    // Before anything is read, so that a mistyped folder costs nothing.
    if (options.copyTo && !isFolder(*options.copyTo)) {
        err << "kandrel-cli: " << *options.copyTo
            << (pathExists(*options.copyTo) ? ": not a folder\n" : ": no such folder\n");
        return 1;
    }

    const std::string here = currentFolder();
    std::vector<std::string> paths;
    for (const std::string& path : options.paths) {
        if (here.empty() && !isAbsolutePath(path)) {
            err << "kandrel-cli: cannot make " << path
                << " absolute: the current folder cannot be found\n";
            return 1;
        }
        paths.push_back(absolutePath(path, here));
        if (!pathExists(paths.back())) {
            err << "kandrel-cli: " << path << ": no such file or folder\n";
            return 1;
        }
    }

    PlainEntryList entries;
    entries.items().setSorted(options.sort);
    ListEditor editor(entries);
    // As find does: each folder that cannot be read is named, the rest of the list is
    // written, and the exit status tells that something was left out.
    bool folderUnread = false;
    editor.setUnreadableFolderReport([&](const std::string& folder, int osError) {
        err << "kandrel-cli: " << folder << ": " << osErrorText(osError) << '\n';
        folderUnread = true;
    });
    bool entriesLeftOut = false;
    try {
        editor.RefreshFilter(options.filterIndex, filterNames[options.filterIndex]);
        editor.AddDropped(paths);
        if (options.output) {
            const auto leftOut = editor.SaveList(*options.output, options.namesOnly, options.utf16);
            for (const ListEditor::LeftOutEntry& entry : leftOut)
                err << "kandrel-cli: " << oneLine(entry.entry) << ": left out of "
                    << *options.output << ": " << leftOutCause(entry.reason) << '\n';
            entriesLeftOut = !leftOut.empty();
        } else if (!options.copyTo) {
            writeEntries(options.namesOnly ? namesOnly(entries.items()) : entries.items().lines(),
                         out);
        }
    } catch (const EStreamError& error) {
        err << "kandrel-cli: " << error.what() << '\n';
        return 1;
    }
    if (!out) {
        err << "kandrel-cli: the list could not be written to standard output\n";
        return 1;
    }
    // Files already there are no failures: a second run into the same folder that finds
    // everything there is a success.
    const bool copied =
        !options.copyTo || copyListed(entries.items(), *options.copyTo, showProgress, err);
    return copied && !folderUnread && !entriesLeftOut ? 0 : 1;
}
