// Feeds names to the rules of the names that FAT, exFAT and NTFS hold, then plans and runs
// a transfer of files of those names into a folder, and checks what holds whatever the
// names: a name made usable is usable; the plan, for each choice, holds back what the file
// system cannot take, lets no two copies collide and plans again as if afresh; the copy
// brings each planned file's bytes, replaces nothing, leaves no temporary file, reads back
// the same, and the list written into the folder names what is there.
//
// The first byte chooses the file system that the plan is made for (bit 0: names as Windows
// takes them, 1: case ignored, 2: ASCII names alone, 3: a 4 KiB allocation unit and a
// largest file of 2 KiB), bit 4 numbers the copies, bits 5-6 name the list written into the
// folder. The rest are files separated by zero bytes: a byte for the file's size and what is
// there already under its name (nothing, the same file, another one), then its name.
#include "fuzz/Check.h"
#include "list/DeviceName.h"
#include "list/ListEditor.h"
#include "list/Transfer.h"
#include "list/TransferPlan.h"
#include "platform/CodePage.h"
#include "platform/PathSyntax.h"
#include "platform/StringList.h"
#include "platform/TargetFolder.h"
#include "platform/Text.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Enough for collisions of several kinds, few enough to keep runs fast.
constexpr std::size_t maxFiles = 12;
constexpr std::size_t longestName = 255; // UTF-16 units

const CodePage utf8 = CodePage::utf8();
const CodePage cp932 = CodePage::cp932();

struct Source {
    std::string name;
    std::size_t size = 0;
    enum { Nothing, Same, Other } there = Nothing;
};

std::vector<Source> sourcesOf(std::string_view input) {
    std::vector<Source> sources;
    for (std::size_t pos = 0; pos < input.size() && sources.size() < maxFiles;) {
        const std::size_t end = std::min(input.find('\0', pos), input.size());
        const auto facts = static_cast<std::uint8_t>(input[pos]);
        Source& source = sources.emplace_back();
        source.size = (facts & 0x3F) * 97u;
        source.there = static_cast<decltype(Source::there)>((facts >> 6) % 3);
        source.name = input.substr(pos + 1, end - std::min(end, pos + 1));
        pos = end + 1;
    }
    return sources;
}

// A usable name stays as it is; any other is made usable, and no longer than the file
// system holds, as it would be checked again.
void checkUsableName(std::string_view name, const CodePage& codePage, bool asciiOnly) {
    const std::string usable = usableDeviceName(name, codePage, asciiOnly);
    if (!deviceNameProblem(name, codePage, asciiOnly))
        CHECK(usable == name);
    CHECK(!deviceNameProblem(usable, codePage, asciiOnly));
    CHECK(codePage.toUtf16(usable).size() <= longestName);
    CHECK(usable.empty() == name.empty());
}

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void write(const fs::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

std::string bytesFor(std::size_t index, std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 131 + index * 7 + 1);
    return bytes;
}

// Each file in a folder of its own, so that names repeat; what is there already under its
// name, in `target`. Names that the disk cannot hold ("a/b", "..", too long) give entries of
// missing files, which the plan must handle too.
StringList makeFiles(const std::vector<Source>& sources, const fs::path& target) {
    StringList entries(utf8);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const Source& source = sources[i];
        const fs::path folder = runFolder() / "from" / std::to_string(i);
        fs::create_directories(folder);
        const std::string entry = folder.string() + "/" + source.name;
        entries.append(entry);
        if (source.name.find('/') != std::string::npos || source.name == "." ||
            source.name == ".." || source.name.empty())
            continue;
        const std::string bytes = bytesFor(i, source.size);
        write(entry, bytes);
        std::error_code failed;
        if (source.there == Source::Same && !fs::exists(target / source.name, failed)) {
            fs::copy_file(entry, target / source.name, failed);
            fs::last_write_time(target / source.name, fs::last_write_time(entry, failed), failed);
        } else if (source.there == Source::Other && !fs::exists(target / source.name, failed)) {
            write(target / source.name, bytes + "other");
        }
    }
    return entries;
}

TargetFileSystem fileSystemOf(std::uint8_t flags) {
    TargetFileSystem system;
    system.windowsNames = flags & 1;
    system.ignoresCase = flags & 2;
    system.asciiNamesOnly = flags & 4;
    if (flags & 8) {
        system.allocationUnit = 4096;
        system.largestFile = 2048;
    }
    return system;
}

bool sameFailure(const CopyFailure& a, const CopyFailure& b) {
    return a.cause == b.cause && a.osError == b.osError;
}

std::string comparable(std::string_view name, const TargetFileSystem& system) {
    return system.ignoresCase ? lowerCase(name, utf8) : std::string(name);
}

// What a plan for `request` must hold, whatever the names.
void checkPlan(const TransferPlan& plan, const TransferRequest& request,
               const std::set<std::string>& namesThere) {
    using Fate = PlannedFile::Fate;
    const TargetFileSystem& system = plan.fileSystem;
    const std::size_t width = std::max<std::size_t>(3, std::to_string(plan.files.size()).size());
    std::set<std::string> names;
    std::uint64_t bytesToCopy = 0;
    std::uint64_t bytesNeeded = 0;
    for (std::size_t i = 0; i < plan.files.size(); ++i) {
        const PlannedFile& file = plan.files[i];
        if (file.sourceProblem) {
            CHECK(file.fate == Fate::LeftOut && sameFailure(file.reason, *file.sourceProblem));
            continue;
        }
        // Numbered in list order (a name made usable may lose the space after its number,
        // to a run of spaces at its end).
        if (request.number && request.names != NameChoice::Replace) {
            const std::string number = std::to_string(i + 1);
            CHECK(file.name.starts_with(std::string(width - number.size(), '0') + number + " "));
        }
        // Only the user's choice is awaited, and only until it is made.
        CHECK((file.fate == Fate::AwaitsChoice) <= (request.names == NameChoice::Ask));
        CHECK(!file.nameProblem || file.reason.cause == CopyCause::NameRefused);
        if (file.fate == Fate::LeftOut || file.fate == Fate::AwaitsChoice)
            continue;
        // What goes, or is there, is what the folder's file system holds.
        CHECK(!file.nameProblem && file.facts.size <= system.largestFile);
        if (system.windowsNames)
            CHECK(!deviceNameProblem(file.name, utf8, system.asciiNamesOnly));
        // No two copies under one name, as the file system compares names.
        const std::string key = comparable(file.name, system);
        CHECK(names.insert(key).second);
        CHECK((file.fate == Fate::AlreadyThere) <= namesThere.contains(key));
        if (file.fate == Fate::Copy) {
            CHECK(!namesThere.contains(key));
            bytesToCopy += file.facts.size;
            bytesNeeded += (file.facts.size + system.allocationUnit - 1) / system.allocationUnit *
                           system.allocationUnit;
        }
    }
    CHECK(plan.bytesToCopy == bytesToCopy && plan.bytesNeeded == bytesNeeded);
    CHECK(plan.mayGo() == (plan.problems().empty() && plan.fitsInFreeSpace()));
}

bool samePlans(const TransferPlan& a, const TransferPlan& b) {
    return std::equal(a.files.begin(), a.files.end(), b.files.begin(), b.files.end(),
                      [](const PlannedFile& x, const PlannedFile& y) {
                          return x.name == y.name && x.fate == y.fate &&
                                 sameFailure(x.reason, y.reason) && x.nameProblem == y.nameProblem;
                      }) &&
           a.bytesToCopy == b.bytesToCopy && a.bytesNeeded == b.bytesNeeded;
}

std::vector<std::string> linesOf(const std::string& bytes) {
    std::vector<std::string> lines;
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t end = bytes.find("\r\n", pos);
        lines.push_back(bytes.substr(pos, end - pos));
        pos = end == std::string::npos ? bytes.size() : end + 2;
    }
    return lines;
}

// Runs the plan: each planned file comes with its bytes, nothing there changes, no temporary
// file stays, and the list in the folder names what is there.
void checkTransfer(const TransferPlan& plan, const TargetFolder& folder, const fs::path& target,
                   const std::string& listName) {
    std::vector<std::pair<fs::path, std::string>> before;
    for (const auto& entry : fs::directory_iterator(target))
        before.emplace_back(entry.path(), bytesOf(entry.path()));

    TransferRequest request;
    request.verify = true;
    request.listName = listName;
    const TransferReport report = runTransfer(plan, folder, request);

    CHECK(report.left == 0 && !report.folderLost && !report.writeOutFailure);
    CHECK(report.outcomes.size() == plan.files.size());
    // Every copy reads back as its file.
    for (const TransferFailure& failure : report.failures)
        CHECK(failure.failure.cause != CopyCause::CopyDiffers);
    CHECK(static_cast<std::size_t>(report.copied + report.alreadyThere) + report.failures.size() ==
          plan.files.size());
    std::vector<std::string> there;
    std::set<fs::path> expected = {target / listName};
    for (const auto& [path, bytes] : before)
        expected.insert(path);
    for (std::size_t i = 0; i < plan.files.size(); ++i) {
        const PlannedFile& file = plan.files[i];
        const CopyOutcome outcome = report.outcomes[i];
        switch (file.fate) {
        case PlannedFile::Fate::Copy:
            CHECK(outcome == CopyOutcome::Copied || outcome == CopyOutcome::Failed);
            if (outcome == CopyOutcome::Copied) {
                CHECK(bytesOf(target / file.name) == bytesOf(std::string(file.entry)));
                expected.insert(target / file.name);
            }
            break;
        case PlannedFile::Fate::AlreadyThere:
            CHECK(outcome == CopyOutcome::AlreadyThere);
            break;
        case PlannedFile::Fate::AwaitsChoice:
        case PlannedFile::Fate::LeftOut:
            CHECK(outcome == CopyOutcome::Failed);
            break;
        }
        if (outcome == CopyOutcome::Copied || outcome == CopyOutcome::AlreadyThere)
            there.push_back(nameLine(file.name));
    }
    for (const auto& [path, bytes] : before) {
        if (path.filename() != listName)
            CHECK(bytesOf(path) == bytes);
    }
    // Nothing else: no temporary copy stays.
    for (const auto& entry : fs::directory_iterator(target))
        CHECK(expected.contains(entry.path()));

    CHECK(report.list.has_value());
    if (!report.list->error.empty()) {
        CHECK(plan.namesAFile(listName, utf8));
        return;
    }
    std::vector<std::string> listed;
    for (const std::string& line : there) {
        if (line.find_first_of("\r\n") == std::string::npos)
            listed.push_back(line);
    }
    CHECK(linesOf(bytesOf(target / listName)) == listed);
    CHECK(report.list->leftOut.size() == there.size() - listed.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::uint8_t flags = data[0];
    const std::vector<Source> sources =
        sourcesOf(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    for (const Source& source : sources) {
        for (const CodePage& codePage : {utf8, cp932}) {
            checkUsableName(source.name, codePage, false);
            checkUsableName(source.name, codePage, true);
        }
    }

    fs::remove_all(runFolder());
    const fs::path target = runFolder() / "to";
    fs::create_directories(target);
    const StringList entries = makeFiles(sources, target);
    std::set<std::string> namesThere;
    const std::optional<TargetFolder> folder = TargetFolder::open(target.string());
    CHECK(folder.has_value());

    TransferPlan plan = planTransfer(entries, *folder);
    plan.fileSystem = fileSystemOf(flags);
    for (const auto& entry : fs::directory_iterator(target))
        namesThere.insert(comparable(entry.path().filename().string(), plan.fileSystem));

    // Each choice, planned again from the plan for another, as the plan dialog does.
    TransferRequest request;
    request.number = flags & 16;
    const TransferPlan asked = replan(plan, *folder, request);
    checkPlan(asked, request, namesThere);
    TransferPlan chosen = asked;
    for (const NameChoice names : {NameChoice::Skip, NameChoice::Replace}) {
        request.names = names;
        chosen = replan(std::move(chosen), *folder, request);
        checkPlan(chosen, request, namesThere);
    }
    request.names = NameChoice::Ask;
    CHECK(samePlans(replan(chosen, *folder, request), asked));

    std::string listName = (flags >> 5) % 4 == 2 ? "リスト.m3u8" : "playlist.m3u";
    const auto copied = std::find_if(chosen.files.begin(), chosen.files.end(), [](const auto& f) {
        return f.fate != PlannedFile::Fate::LeftOut;
    });
    if ((flags >> 5) % 4 == 1 && copied != chosen.files.end())
        listName = copied->name; // refused: it names a file of the list
    checkTransfer(chosen, *folder, target, listName);
    return 0;
}
