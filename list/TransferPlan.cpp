#include "list/TransferPlan.h"

#include "list/ListLine.h"
#include "list/Measures.h"
#include "platform/Catalog.h"
#include "platform/FailureText.h"
#include "platform/Text.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr std::int64_t fatTimeResolution = 2000000000; // ns

// A name as the folder's file system compares names: case ignored where it ignores case.
std::string comparable(std::string_view name, const TargetFileSystem& system,
                       const CodePage& codePage) {
    if (!system.ignoresCase)
        return std::string(name);
    const bool ascii = std::all_of(name.begin(), name.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii)
        return lowerCase(name, codePage);
    std::string lowered(name);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), asciiLower);
    return lowered;
}

std::string numbered(std::size_t number, std::size_t count, std::string_view name) {
    const std::size_t width = std::max<std::size_t>(3, std::to_string(count).size());
    std::string digits = std::to_string(number);
    digits.insert(0, width - digits.size(), '0');
    return digits + " " + std::string(name);
}

void leaveOut(PlannedFile& file, CopyFailure reason) {
    file.fate = PlannedFile::Fate::LeftOut;
    file.reason = reason;
}

// Held back, or left out once the user has chosen, for `cause`.
void holdBack(PlannedFile& file, CopyCause cause, NameChoice names) {
    file.fate =
        names == NameChoice::Ask ? PlannedFile::Fate::AwaitsChoice : PlannedFile::Fate::LeftOut;
    file.reason = {cause, 0};
}

// The names in the folder, as its file system compares them, with the names as they are.
std::unordered_map<std::string, std::string>
namesThere(const TargetFolder& folder, const TargetFileSystem& system, const CodePage& codePage) {
    std::unordered_map<std::string, std::string> there;
    if (const auto names = folder.names()) {
        for (const std::string& name : *names)
            there.emplace(comparable(name, system, codePage), name);
    }
    return there;
}

// Decides each file's name and fate from the facts gathered, as `request` says.
void decide(TransferPlan& plan, const TargetFolder& folder, const TransferRequest& request,
            const PathSyntax& syntax) {
    const CodePage& codePage = syntax.codePage();
    const TargetFileSystem& system = plan.fileSystem;
    const auto there = namesThere(folder, system, codePage);
    const std::size_t count = plan.files.size();
    std::unordered_set<std::string> taken; // by earlier files of the list
    taken.reserve(count);
    plan.bytesToCopy = plan.bytesNeeded = 0;
    for (std::size_t i = 0; i < count; ++i) {
        PlannedFile& file = plan.files[i];
        file.name = syntax.namePart(file.entry);
        file.fate = PlannedFile::Fate::Copy;
        file.reason = {};
        file.nameProblem.reset();
        if (file.sourceProblem) {
            leaveOut(file, *file.sourceProblem);
            continue;
        }
        if (request.number)
            file.name = numbered(i + 1, count, file.name);
        if (system.windowsNames)
            file.nameProblem = deviceNameProblem(file.name, codePage, system.asciiNamesOnly);
        if (file.nameProblem && request.names == NameChoice::Replace) {
            file.name = usableDeviceName(file.name, codePage, system.asciiNamesOnly);
            // The replaced name meets the same rules, or the copy would fail later.
            file.nameProblem = deviceNameProblem(file.name, codePage, system.asciiNamesOnly);
        }
        if (file.nameProblem)
            holdBack(file, CopyCause::NameRefused, request.names);
        else if (file.facts.size > system.largestFile)
            holdBack(file, CopyCause::FileTooLarge, request.names);
        if (file.fate == PlannedFile::Fate::LeftOut)
            continue;

        // A file that awaits the choice still takes its name, so that the files after it
        // that would collide with it are named too.
        const auto [key, first] = taken.insert(comparable(file.name, system, codePage));
        if (!first) {
            if (file.fate != PlannedFile::Fate::AwaitsChoice)
                holdBack(file, CopyCause::NameEarlierInList, request.names);
            continue;
        }
        if (file.fate == PlannedFile::Fate::AwaitsChoice)
            continue;
        if (const auto held = there.find(*key); held != there.end()) {
            const auto isThere = [&] {
                const auto facts = folder.factsOf(held->second);
                return facts && isSameFile(*facts, file.facts);
            };
            if (isThere()) {
                file.fate = PlannedFile::Fate::AlreadyThere;
                continue;
            }
            // A copy's claim of the name is no file of the user's: the copy takes over one
            // that a killed run left, and finds out at its turn what a run under way did.
            // Such a run may have put its copy in place since the first look: once no run
            // holds the name, its file is looked at again.
            if (folder.unfinishedCopyOf(held->second) == UnfinishedCopy::None) {
                if (isThere())
                    file.fate = PlannedFile::Fate::AlreadyThere;
                else
                    leaveOut(file, {CopyCause::DifferentFileThere, 0});
                continue;
            }
        }
        plan.bytesToCopy += file.facts.size;
        const std::uint64_t unit = system.allocationUnit;
        plan.bytesNeeded += (file.facts.size + unit - 1) / unit * unit;
    }
}

// Looks up the file that `file` names, with `path` as room for its path.
void lookUpSource(PlannedFile& file, std::string& path, const PathSyntax& syntax) {
    const std::string_view name = syntax.namePart(file.entry);
    int error = 0;
    path.assign(file.entry);
    const auto facts = fileFacts(path, &error);
    // A path that ends in a delimiter, "." or ".." names a folder, and would name the target
    // folder or the one above, which are always there.
    if (name.empty() || name == "." || name == ".." || (facts && !facts->regular))
        file.sourceProblem = CopyFailure{CopyCause::NotAFile, 0};
    else if (!facts)
        file.sourceProblem = sourceFailure(error);
    else
        file.facts = *facts;
}

// Looks up every file's source, on a thread for each core: each lookup is a system call
// that may wait (on a network share, for the server), and a list of 200,000 files looked up
// one at a time takes seconds. The threads take the files a batch at a time, so one that
// is held up holds up no more than its batch, and this one takes whatever the others leave.
void lookUpSources(std::vector<PlannedFile>& files, const PathSyntax& syntax) {
    constexpr std::size_t batch = 1024;
    std::atomic<std::size_t> next = 0;
    const auto lookUp = [&] {
        std::string path;
        for (std::size_t begin; (begin = next.fetch_add(batch)) < files.size();) {
            const std::size_t end = std::min(begin + batch, files.size());
            for (std::size_t i = begin; i < end; ++i)
                lookUpSource(files[i], path, syntax);
        }
    };
    // As many threads as cores, but no more than batches.
    const std::size_t cores = std::max(1U, std::thread::hardware_concurrency());
    const std::size_t helpers = std::min(cores, files.size() / batch + 1) - 1;
    std::vector<std::jthread> threads;
    for (std::size_t i = 0; i < helpers; ++i) {
        try {
            threads.emplace_back(lookUp);
        } catch (const std::system_error&) {
            break;
        }
    }
    lookUp();
}

} // namespace

bool isSameFile(const FileFacts& there, const FileFacts& source) {
    const std::int64_t apart = there.modified - source.modified;
    return there.regular && there.size == source.size && apart < fatTimeResolution &&
           -apart < fatTimeResolution;
}

std::vector<const PlannedFile*> TransferPlan::problems() const {
    std::vector<const PlannedFile*> found;
    for (const PlannedFile& file : files) {
        if (file.fate == PlannedFile::Fate::AwaitsChoice)
            found.push_back(&file);
    }
    return found;
}

bool TransferPlan::mayGo() const {
    return fitsInFreeSpace() &&
           std::none_of(files.begin(), files.end(), [](const PlannedFile& file) {
               return file.fate == PlannedFile::Fate::AwaitsChoice;
           });
}

bool TransferPlan::namesAFile(std::string_view name, const CodePage& codePage) const {
    const std::string wanted = comparable(name, fileSystem, codePage);
    return std::any_of(files.begin(), files.end(), [&](const PlannedFile& file) {
        return file.fate != PlannedFile::Fate::LeftOut &&
               comparable(file.name, fileSystem, codePage) == wanted;
    });
}

TransferPlan planTransfer(const StringList& entries, const TargetFolder& folder,
                          const TransferRequest& request, const PathSyntax& syntax) {
    TransferPlan plan;
    plan.entries = entries;
    plan.fileSystem = folder.fileSystem();
    const StringList::Texts texts = plan.entries.texts();
    plan.files.reserve(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const ListLine kind = listLineKind(texts[i], syntax);
        if (kind == ListLine::Comment || kind == ListLine::Blank)
            continue;
        PlannedFile& file = plan.files.emplace_back();
        file.entry = texts[i];
        file.lead = texts.lead(i);
    }
    lookUpSources(plan.files, syntax);
    decide(plan, folder, request, syntax);
    return plan;
}

TransferPlan replan(TransferPlan plan, const TargetFolder& folder, const TransferRequest& request,
                    const PathSyntax& syntax) {
    decide(plan, folder, request, syntax);
    return plan;
}

std::string problemText(const PlannedFile& file) {
    if (file.nameProblem) {
        switch (*file.nameProblem) {
        case NameProblem::Characters:
            return userText("転送先で使えない文字を含んでいます");
        case NameProblem::TrailingDotOrSpace:
            return userText("名前が点か空白で終わっています");
        case NameProblem::Reserved:
            return userText("転送先では使えない予約された名前です");
        case NameProblem::TooLong:
            return failureText({CopyCause::NameTooLong, 0});
        }
    }
    return failureText(file.reason);
}

std::string noRoomText(const TransferPlan& plan) {
    return userText("空きが足りません: %1 が要りますが、空きは %2 です",
                    {sizeText(plan.bytesNeeded), sizeText(plan.fileSystem.freeBytes)});
}
