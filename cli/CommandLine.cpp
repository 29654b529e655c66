#include "cli/CommandLine.h"

#include "cli/CopyToFolder.h"
#include "cli/Messages.h"
#include "cli/OptionReader.h"
#include "generated/Version.h"
#include "list/FileFilter.h"
#include "list/ListEditor.h"
#include "list/ListFault.h"
#include "list/ListFile.h"
#include "list/MissingFiles.h"
#include "list/Transfer.h"
#include "platform/Catalog.h"
#include "platform/Console.h"
#include "platform/FailureText.h"
#include "platform/FileErrors.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <optional>
#include <ostream>
#include <string_view>
#include <utility>

namespace {

std::string usage() {
    return userText("使い方: kandrel-cli [オプション]... パス...\n");
}

std::string help() {
    return userText(
        "パスのファイル、フォルダ、リストファイルから、Kandrel のウィンドウへのドロップと\n"
        "同じようにファイルのリストを作ります。フォルダはフィルタを通るファイルをたどり、\n"
        "リストファイル (.m3u、.m3u8、.lst、.pls、.xspf) はその項目を加え、ほかのパスは\n"
        "そのまま加えます。リストは FILE にリストファイルとして書くか、1 行に 1 項目ずつ\n"
        "(-0 ならゼロのバイトで区切って) 標準出力に出します。--copy-to を付けると、\n"
        "リストのファイルを DIR にコピーします。コピーの前に、DIR のファイルシステムが\n"
        "持てない名前と大きさ、リストの中で重なる名前、空き容量を調べ、問題があれば\n"
        "何もコピーしません。\n"
        "\n"
        "  -f, --filter=FILTER  フォルダから取るファイルを FILTER で選ぶ: all (既定)、\n"
        "                         sound、movie、image、'*.flac;*.mp3' のような独自の\n"
        "                         マスク、または 'mp3 flac' のような拡張子\n"
        "  -s, --sort           リストを名前順に保つ\n"
        "      --base=DIR       リストファイルの相対パスの行を、リストファイルのフォルダ\n"
        "                         ではなく DIR から読む\n"
        "      --encoding=ENC   FILE と NAME のリストを ENC で書く: utf-8、utf-16\n"
        "                         (バイト順マーク付き)、shift_jis。ENC で表せない項目は\n"
        "                         書かない。.m3u8 のリストは常に UTF-8\n"
        "  -u, --utf16          --encoding=utf-16 と同じ\n"
        "  -n, --names-only     項目をパスを除いた名前だけで書き出す\n"
        "  -o, --output=FILE    リストを FILE に書く (置き換える)。- なら標準出力に\n"
        "                         リストファイルの内容を出す\n"
        "  -0, --null           -o のないとき、項目をゼロのバイトで区切って出す。改行を\n"
        "                         含む項目も出せる (-0 がなければ出さない)\n"
        "  -c, --copy-to=DIR    リストのファイルをリストの順に 1 つずつフォルダ DIR に\n"
        "                         コピーし、DIR のデバイスへ書き込みきってから報告する。\n"
        "                         大きさが同じで時刻の差が 2 秒以内のファイルは既にある\n"
        "                         ものとする。DIR のファイルは置き換えない。-o がなければ\n"
        "                         リストは出力せず、あればコピーの計画が通ってから書く\n"
        "      --fat-names=HOW  DIR のファイルシステムが持てない名前や大きさ、リストの\n"
        "                         前の方と重なる名前のファイルの扱い: replace は使えない\n"
        "                         文字を _ に置き換え (ほかはコピーしない)、skip はどれも\n"
        "                         コピーしない\n"
        "      --number         コピーの名前の前にリストの順の番号を付ける (001 名前)\n"
        "      --list-name=NAME コピーの後、DIR にあるリストのファイルを DIR での名前で\n"
        "                         リストの順に DIR のリストファイル NAME に書く\n"
        "      --verify         コピーをデバイスから読み返して元のファイルと比べる\n"
        "      --help           このヘルプを表示して終了する\n"
        "      --version        バージョン情報を表示して終了する\n"
        "\n"
        "終了ステータス: 成功は 0 (既にあったファイルがあっても)、DIR がフォルダでない、\n"
        "リストファイルが読めない、FILE に書けない、相対パスなのにカレントフォルダがない、\n"
        "DIR にそのままではコピーできないファイルがある、DIR の空きが足りない (何も\n"
        "コピーせず、FILE も書かない)、読めないフォルダ、一部を読めないリストファイル、\n"
        "FILE か NAME か標準出力の行に入れられない項目、コピーできないファイル、\n"
        "デバイスへ書き込みきれないコピーがあったときは 1、使い方の誤りは 2。\n");
}

struct Options {
    std::string mask{filterMask(FileFilter::All)};
    bool sort = false;
    ListEncoding encoding = ListEncoding::CodePage;
    bool namesOnly = false;
    bool nullSeparated = false;
    bool help = false;
    bool version = false;
    std::optional<std::string> output;
    std::optional<std::string> copyTo;
    std::optional<std::string> base;
    // The encoding of its list is `encoding`'s, set once the options are read.
    TransferRequest transfer;
    std::vector<std::string> paths;
};

struct UsageError {
    std::string message;
};

// A filter's name, or masks or extensions of the user's own (see typedFilter).
std::string maskOf(const std::string& filter) {
    if (const std::optional<FileFilter> named = filterNamed(filter))
        return std::string(filterMask(*named));
    TypedFilter typed = typedFilter(filter);
    if (!typed.fault.empty())
        throw UsageError{userText("フィルタ '%1' は使えません: %2", {filter, typed.fault})};
    return std::move(typed.mask);
}

ListEncoding encodingNamed(const std::string& name) {
    constexpr std::pair<std::string_view, ListEncoding> encodings[] = {
        {"utf-8", ListEncoding::Utf8},
        {"utf-16", ListEncoding::Utf16},
        {"shift_jis", ListEncoding::ShiftJis},
    };
    for (const auto& [known, encoding] : encodings) {
        if (sameText(name, known, CodePage::utf8()))
            return encoding;
    }
    throw UsageError{
        userText("不明なエンコーディング '%1' (utf-8、utf-16、shift_jis のどれか)", {name})};
}

NameChoice nameChoiceNamed(const std::string& name) {
    if (name == "replace")
        return NameChoice::Replace;
    if (name == "skip")
        return NameChoice::Skip;
    throw UsageError{userText("--fat-names には replace か skip を指定してください: '%1'", {name})};
}

// A list that a form cannot hold in the encoding asked for: an .m3u8 list is UTF-8.
void checkEncoding(const std::optional<std::string>& file, ListEncoding encoding) {
    if (file && listFormatOf(*file) == ListFormat::M3u8 && encoding != ListEncoding::Utf8 &&
        encoding != ListEncoding::CodePage)
        throw UsageError{
            userText("%1 は UTF-8 のリストなので、ほかのエンコーディングでは書けません", {*file})};
}

enum OptionId {
    filterOption,
    sortOption,
    baseOption,
    utf16Option,
    encodingOption,
    namesOnlyOption,
    nullOption,
    outputOption,
    copyToOption,
    fatNamesOption,
    numberOption,
    listNameOption,
    verifyOption,
    helpOption,
    versionOption,
};

constexpr OptionSpec optionSpecs[] = {
    {filterOption, "filter", 'f', true},
    {sortOption, "sort", 's'},
    {baseOption, "base", 0, true},
    {utf16Option, "utf16", 'u'},
    {encodingOption, "encoding", 0, true},
    {namesOnlyOption, "names-only", 'n'},
    {nullOption, "null", '0'},
    {outputOption, "output", 'o', true},
    {copyToOption, "copy-to", 'c', true},
    {fatNamesOption, "fat-names", 0, true},
    {numberOption, "number"},
    {listNameOption, "list-name", 0, true},
    {verifyOption, "verify"},
    {helpOption, "help"},
    {versionOption, "version"},
};

// The usage error for an option that could not be read, in getopt_long's words.
UsageError optionError(const OptionError& error) {
    using Kind = OptionError::Kind;
    switch (error.kind) {
    case Kind::NeedsValue:
        return {error.isLong ? userText("オプション '%1' には引数が必要です", {error.option})
                             : userText("オプションには引数が必要です -- '%1'", {error.option})};
    case Kind::TakesNoValue:
        return {userText("オプション '%1' は引数を取りません", {error.option})};
    case Kind::Unknown:
        break;
    }
    return {error.isLong ? userText("認識できないオプション '%1'", {error.option})
                         : userText("無効なオプション -- '%1'", {error.option})};
}

// Takes one option into `options`.
void takeOption(const GivenOption& given, Options& options) {
    const std::string& value = given.value;
    switch (given.id) {
    case filterOption:
        options.mask = maskOf(value);
        break;
    case sortOption:
        options.sort = true;
        break;
    case baseOption:
        options.base = value;
        break;
    case utf16Option:
        options.encoding = ListEncoding::Utf16;
        break;
    case encodingOption:
        options.encoding = encodingNamed(value);
        break;
    case namesOnlyOption:
        options.namesOnly = true;
        break;
    case nullOption:
        options.nullSeparated = true;
        break;
    case outputOption:
        options.output = value;
        break;
    case copyToOption:
        options.copyTo = value;
        break;
    case fatNamesOption:
        options.transfer.names = nameChoiceNamed(value);
        break;
    case numberOption:
        options.transfer.number = true;
        break;
    case listNameOption:
        options.transfer.listName = value;
        break;
    case verifyOption:
        options.transfer.verify = true;
        break;
    case helpOption:
        options.help = true;
        break;
    case versionOption:
        options.version = true;
        break;
    }
}

// The options in every GNU form (see OptionReader). --help and --version end the reading:
// what follows them is not looked at.
Options parseOptions(const std::vector<std::string>& arguments) {
    Options options;
    OptionReader reader(arguments, optionSpecs);
    try {
        while (const std::optional<GivenOption> given = reader.next()) {
            takeOption(*given, options);
            if (options.help || options.version)
                return options;
        }
    } catch (const OptionError& error) {
        throw optionError(error);
    }
    options.paths = reader.operands();
    if (options.paths.empty())
        throw UsageError{userText("パスが指定されていません")};
    if (options.output && options.output->empty())
        throw UsageError{userText("出力ファイル名が空です")};
    if (options.copyTo && options.copyTo->empty())
        throw UsageError{userText("コピー先のフォルダ名が空です")};
    if (options.base && options.base->empty())
        throw UsageError{userText("--base のフォルダ名が空です")};
    const std::optional<std::string>& listName = options.transfer.listName;
    if (listName && !options.copyTo)
        throw UsageError{userText("--list-name は --copy-to と一緒に指定してください")};
    if (listName && (listName->empty() ||
                     systemPathSyntax().namePart(*listName) != std::string_view(*listName)))
        throw UsageError{userText("--list-name はフォルダのないファイル名です: '%1'", {*listName})};
    // The list file's form, or no list printed at all: nothing for -0 to separate.
    if (options.nullSeparated && (options.output || options.copyTo))
        throw UsageError{userText("-0 は -o とも --copy-to とも一緒には使えません")};
    checkEncoding(options.output, options.encoding);
    checkEncoding(listName, options.encoding);
    options.transfer.listEncoding = options.encoding;
    return options;
}

// The entries one a line, or each ended by a zero byte, which no entry holds (as find
// -print0), with the lines of the list's head first and each entry's lead above it, as a list
// file holds them. An entry with a line break in it would read as two: it is left out of
// lines, with its lead, and named. Gives whether any was.
bool printEntries(const StringList& entries, bool nullSeparated, std::ostream& out,
                  std::ostream& err) {
    const auto print = [&](std::string_view line) {
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
        out.put(nullSeparated ? '\0' : '\n');
    };
    for (const std::string_view line :
         headLines(entries, ListEncoding::CodePage, entries.codePage()))
        print(line);
    bool leftOut = false;
    const StringList::Texts texts = entries.texts();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string_view entry = texts[i];
        if (!nullSeparated && holdsLineBreak(entry)) {
            err << program << ": "
                << userText("%1: 標準出力の行に入れませんでした: %2 (-0 なら出せます)",
                            {oneLine(entry), leftOutCause(LeftOut::LineBreak)})
                << '\n';
            leftOut = true;
            continue;
        }
        forEachLine(texts.lead(i), print);
        print(entry);
    }
    return leftOut;
}

// A failure that ends the run with exit status 1, after its message.
struct Failure {
    std::string message;
};

// The usage error's message and where to read more: the run ends with exit status 2.
void reportUsageError(const UsageError& error, std::ostream& err) {
    err << program << ": " << error.message << '\n'
        << userText("詳しくは 'kandrel-cli --help' を実行してください。\n");
}

// --help or --version: the one answer of the run.
void printAbout(const Options& options, std::ostream& out) {
    if (options.help)
        out << usage() << help();
    else
        out << program << " (Kandrel) " << kandrelVersion << '\n'
            << userText(kandrelDescription) << '\n';
}

// Checked before anything is read, so that a mistyped folder costs nothing.
void checkFolder(const std::string& folder) {
    if (isFolder(folder))
        return;
    throw Failure{pathExists(folder) ? userText("%1: フォルダではありません", {folder})
                                     : userText("%1: そのようなフォルダはありません", {folder})};
}

// `path` as a full path, from the current folder `here`.
std::string absoluteFrom(const std::string& here, const std::string& path) {
    if (here.empty() && !isAbsolutePath(path))
        throw Failure{
            userText("%1 を絶対パスにできません: カレントフォルダが見つかりません", {path})};
    return absolutePath(path, here);
}

// The paths as full paths, each of which must exist.
std::vector<std::string> absolutePaths(const std::vector<std::string>& given) {
    const std::string here = currentFolder();
    std::vector<std::string> paths;
    for (const std::string& path : given) {
        paths.push_back(absoluteFrom(here, path));
        if (!pathExists(paths.back()))
            throw Failure{userText("%1: そのようなファイルやフォルダはありません", {path})};
    }
    return paths;
}

// The --base folder as a full path, which must be a folder.
std::string baseFolder(const std::string& given) {
    checkFolder(given);
    return absoluteFrom(currentFolder(), given);
}

// The count after the list's path, then the first of them, one a line:
//   kandrel-cli: /lists/server.m3u: 12 個の項目はファイルがありません
//     /lists/a.mp3
//     ...
void reportMissingFiles(const std::string& list, const MissingFiles& missing, std::ostream& err) {
    err << program << ": " << list << ": " << missingFilesText(missing) << '\n';
    for (const std::string& entry : missing.first)
        err << "  " << oneLine(entry) << '\n';
    if (missing.count > missing.first.size())
        err << "  ...\n";
}

// Takes the paths in as a drop would. Gives whether a folder or a list file could be read
// only in part: as find does, each is named, the rest of the list is taken in, and the exit
// status tells that something was left out. Entries whose files are not there are named, but
// they are the list's all the same.
bool buildList(ListEditor& editor, const std::string& mask, const std::vector<std::string>& paths,
               std::ostream& err) {
    bool faultReported = false;
    editor.setUnreadableFolderReport([&](const std::string& folder, int osError) {
        err << program << ": " << folder << ": " << osErrorText(osError) << '\n';
        faultReported = true;
    });
    editor.setListFaultReport([&](const std::string& list, const ListFault& fault) {
        ListFault shown = fault;
        shown.text = oneLine(fault.text);
        err << program << ": " << list << ": " << listFaultText(shown) << '\n';
        faultReported = true;
    });
    editor.setMissingFilesReport([&](const std::string& list, const MissingFiles& missing) {
        reportMissingFiles(list, missing, err);
    });
    editor.SetMask(mask);
    editor.AddDropped(paths);
    return faultReported;
}

// Writes the list to the output file or to standard output (the list file's bytes for
// "-o -", else one entry a line or NUL-separated unless it is only copied). Gives whether
// entries were left out, each of which is named.
bool writeList(ListEditor& editor, const StringList& entries, const Options& options,
               std::ostream& out, std::ostream& err) {
    bool entriesLeftOut = false;
    if (options.output == "-")
        passBytesUnchanged(StandardStream::Output);
    if (options.output) {
        const auto leftOut =
            *options.output == "-"
                ? editor.WriteList(
                      [&out](std::string_view piece) {
                          out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
                      },
                      options.namesOnly, options.encoding)
                : editor.SaveList(*options.output, options.namesOnly, options.encoding);
        for (const ListEditor::LeftOutEntry& entry : leftOut)
            err << program << ": "
                << userText("%1: %2 には書き込みませんでした: %3",
                            {oneLine(entry.entry), *options.output, leftOutCause(entry.reason)})
                << '\n';
        entriesLeftOut = !leftOut.empty();
    } else if (!options.copyTo) {
        entriesLeftOut = printEntries(options.namesOnly ? namesOnly(entries) : entries,
                                      options.nullSeparated, out, err);
    }
    if (!out.flush())
        throw Failure{userText("リストを標準出力に書き込めませんでした")};
    return entriesLeftOut;
}

} // namespace

int runCommandLine(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                   bool showProgress) {
    Options options;
    try {
        options = parseOptions(arguments);
    } catch (const UsageError& error) {
        reportUsageError(error, err);
        return 2;
    }
    if (options.help || options.version) {
        printAbout(options, out);
        return 0;
    }
    PlainEntryList entries;
    entries.items().setSorted(options.sort);
    ListEditor editor(entries);
    bool faultReported = false;
    // Files already there are no failures: a second run into the same folder that finds
    // everything there is a success.
    bool copied = true;
    try {
        if (options.copyTo)
            checkFolder(*options.copyTo);
        if (options.base)
            editor.setListBase(baseFolder(*options.base));
        faultReported = buildList(editor, options.mask, absolutePaths(options.paths), err);
        const auto writeOut = [&] {
            faultReported |= writeList(editor, entries.items(), options, out, err);
        };
        // Beside a copy, the list is written once the plan lets the copy go ahead: a copy
        // that its plan stops writes nothing at all.
        if (options.copyTo)
            copied = copyToFolder(entries.items(), *options.copyTo, options.transfer, writeOut,
                                  showProgress, err);
        else
            writeOut();
    } catch (const Failure& failure) {
        err << program << ": " << failure.message << '\n';
        return 1;
    } catch (const EStreamError& error) {
        err << program << ": " << error.what() << '\n';
        return 1;
    }
    return copied && !faultReported ? 0 : 1;
}
