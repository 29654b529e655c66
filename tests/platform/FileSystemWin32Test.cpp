// The file system on Windows, through the real Win32 calls, with the ANSI code page 932.
#include "platform/CodePage.h"
#include "platform/CopyFile.h"
#include "platform/FailureText.h"
#include "platform/FileErrors.h"
#include "platform/FileSaver.h"
#include "platform/FileSystem.h"
#include "platform/FolderListing.h"
#include "platform/PathSyntax.h"
#include "platform/ProgramFolder.h"
#include "platform/TargetFolder.h"
#include "platform/win32/Win32.h"
#include "support/CopyFile.h"
#include "support/TempFolder.h"

#include <filesystem>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// CP932 names whose second byte is "\" (ソ 83 5C, 表 95 5C) or a letter (ア 83 41, ヂ 83 61).
const std::string so = "\x83\x5C", hyou = "\x95\x5C", a = "\x83\x41", di = "\x83\x61",
                  kyoku = "\x8B\xC8";

// The mark follows the whole name, so a folder ソ shows as 83 5C 5C: its own second byte, then the
// mark.
std::vector<std::string> namesIn(const FolderListing& listing) {
    std::vector<std::string> names;
    for (const FolderListing::Entry& entry : listing.entries)
        names.push_back(std::string(listing.name(entry)) + (entry.isFolder ? "\\" : ""));
    return names;
}

// Counts the direct entries of a folder, hidden ones included and nothing below them, so that a
// leftover temporary file shows as one too many.
std::size_t entriesIn(const std::string& folder) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(widePath(folder)), fs::directory_iterator()));
}

// The struct starts zeroed, so a query that fails without filling it gives time zero, which the
// copy test sees as a mismatch.
FILETIME modificationTime(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ::GetFileAttributesExW(widePath(path).c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

TEST(FileSystemWin32Test, TheSystemCodePageIs932AndPathsTakeBackslashesAndColons) {
    // The byte strings above spell Japanese names only in code page 932. ASSERT leaves this test
    // alone; the others still run.
    ASSERT_EQ(::GetACP(), 932u) << "the tests expect Japanese Windows' code page";
    EXPECT_EQ(systemCodePage(), CodePage::cp932());
    const PathSyntax syntax = systemPathSyntax();
    EXPECT_EQ(syntax.namePart("C:\\" + so + "\\" + kyoku + ".mp3"), kyoku + ".mp3");
    // The bytes are 43 3A 83 5C. A bytewise search for the last "\" would stop at the final 5C and
    // give an empty name; the name really starts after the colon.
    EXPECT_EQ(syntax.namePart("C:" + so), so);
    EXPECT_EQ(syntax.directory("C:\\" + so), "C:\\");
    EXPECT_EQ(syntax.withTrailingDelimiter(so), so + "\\"); // its "\" is no delimiter
}

TEST(FileSystemWin32Test, ListsAFolderInCaseFoldedNameOrderWithCp932Names) {
    TempFolder temp;
    // The vector type is spelled out because the list mixes literals and strings, from which no
    // element type can be deduced.
    for (const std::string& name : std::vector<std::string>{
             "b.mp3", "A.mp3", "a10", "C.wav", ".hidden", "_x", kyoku + ".wav", a + "z", di + "a"})
        temp.write(name);
    temp.makeFolder(so);
    temp.makeFolder("Sub");
    ::SetFileAttributesW(widePath(temp / ".hidden").c_str(), FILE_ATTRIBUTE_HIDDEN);

    // In bytes ア is 83 41, ソ 83 5C, ヂ 83 61 and 曲 8B C8. Folding 41 to 61 would turn "アz" into 83
    // 61 7A and put it behind ソ and "ヂa" (83 61 61).
    const auto listing = listFolder(temp.path());
    ASSERT_TRUE(listing);
    // ASCII letters without regard to case, ties and everything else by the bytes; the
    // second bytes of ア, ソ and ヂ are no letters, so ア comes first.
    EXPECT_EQ(namesIn(*listing),
              (std::vector<std::string>{".hidden", "_x", "A.mp3", "a10", "b.mp3", "C.wav", "Sub\\",
                                        a + "z", so + "\\", di + "a", kyoku + ".wav"}));
}

TEST(FileSystemWin32Test, AFolderWhoseNameEndsInATrailByte0x5CIsListedInside) {
    TempFolder temp;
    temp.write(so + "/" + hyou + ".mp3");
    temp.write(so + "x.mp3"); // what "ソ" + "*" would find beside the folder
    // The first form already ends in the byte 5C. Code that looks at the last byte alone would
    // take it for a separator, add none, and search beside the folder instead of in it.
    for (const std::string& folder : {temp / so, temp / so + "\\"}) {
        const auto listing = listFolder(folder);
        ASSERT_TRUE(listing) << folder;
        EXPECT_EQ(namesIn(*listing), (std::vector<std::string>{hyou + ".mp3"}));
    }
    EXPECT_TRUE(isFolder(temp / so));
    EXPECT_TRUE(isFile(temp / so + "\\" + hyou + ".mp3"));
}

TEST(FileSystemWin32Test, ANameTheCodePageCannotHoldIsListedByItsShortName) {
    TempFolder temp;
    // Code page 932 has neither U+00E9 nor U+266B, so no narrow string can spell this name and the
    // wide path is put together by hand.
    const std::wstring wide = widePath(temp.path()) + L"\\caf\u00E9 \u266B.mp3";
    // The Handle is a temporary of this statement, so the new file is not held open while the
    // folder is listed.
    ASSERT_TRUE(Handle(::CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr)));
    const auto listing = listFolder(temp.path());
    ASSERT_TRUE(listing);
    ASSERT_EQ(listing->entries.size(), 1u);
    const std::string name(listing->name(listing->entries[0]));
    EXPECT_EQ(name.find('?'), std::string::npos) << name;
    // A look-alike spelling without "?" would pass the check before; only a name that leads back
    // to the file passes this one.
    EXPECT_TRUE(isFile(temp / name)) << name;
}

TEST(FileSystemWin32Test, FoldersAreToldApartByVolumeAndFileIndex) {
    TempFolder temp;
    temp.makeFolder("one");
    temp.makeFolder("two");
    EXPECT_EQ(listFolder(temp / "one")->id, listFolder(temp / "one\\")->id);
    // Windows finds the folder under either case, so the identity has to come from the folder
    // itself and not from the text of its path.
    EXPECT_EQ(listFolder(temp / "one")->id, listFolder(temp / "ONE")->id);
    EXPECT_FALSE(listFolder(temp / "one")->id == listFolder(temp / "two")->id);
    EXPECT_FALSE(listFolder(temp / "missing"));
    EXPECT_FALSE(listFolder(temp.write("file")));
}

TEST(FileSystemWin32Test, DriveRootsAndAbsolutePaths) {
    EXPECT_TRUE(isFolder("C:\\"));
    const auto root = listFolder("C:\\");
    ASSERT_TRUE(root);
    EXPECT_FALSE(root->entries.empty());

    // This folder is only text for absolutePath; the test never creates it.
    const std::string here = "C:\\users\\" + so;
    struct Case {
        std::string path, absolute;
    };
    // A root keeps its "\", because "C:" alone means the current folder of that drive, while
    // "C:/Music/" loses its last separator. Here ".." is resolved in the text: "a\.." cancels out,
    // and "..\x" takes ソ off the base, which must not be cut at the 5C inside that character.
    const Case cases[] = {
        {"C:\\", "C:\\"},
        {"C:/Music/", "C:\\Music"},
        {"C:\\a\\..\\b\\.\\c\\\\d", "C:\\b\\c\\d"},
        {"music", here + "\\music"},
        {".", here},
        {kyoku + "\\" + hyou + ".mp3", here + "\\" + kyoku + "\\" + hyou + ".mp3"},
        {"..\\x", "C:\\users\\x"},
        {"\\\\server\\share\\a", "\\\\server\\share\\a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(absolutePath(c.path, here), c.absolute) << c.path;
}

TEST(FileSystemWin32Test, ItemKindsAndTheCurrentFolder) {
    TempFolder temp;
    EXPECT_EQ(itemKind(temp.makeFolder(so)), ItemKind::Folder);
    // No program code is passed to write, so the extension has to decide, in upper case too.
    EXPECT_EQ(itemKind(temp.write("setup.EXE")), ItemKind::Program);
    EXPECT_EQ(itemKind(temp.write(kyoku + ".mp3")), ItemKind::File);
    EXPECT_EQ(itemKind(temp / "missing.mp3"), ItemKind::Missing);

    const std::string saved = currentFolder();
    ASSERT_TRUE(setCurrentFolder(temp / so));
    EXPECT_EQ(currentFolder(), temp / so);
    // The current folder belongs to the whole process, and Windows does not remove a folder that
    // is in use as one, so it is set back before temp goes.
    EXPECT_TRUE(setCurrentFolder(saved));
    EXPECT_FALSE(setCurrentFolder(temp / "missing"));

    const std::string program = programFolder();
    EXPECT_TRUE(program.ends_with("\\"));
    // This holds only while the test program is built under this name. The "\" at the end of the
    // folder lets the name follow directly.
    EXPECT_TRUE(isFile(program + "FileSystemWin32Test.exe")) << program;
}

TEST(FileSystemWin32Test, MakesAFolderWithACp932NameOrGivesTheCause) {
    TempFolder temp;
    EXPECT_EQ(makeFolder(temp / so), 0);
    EXPECT_TRUE(isFolder(temp / so));
    // Causes are Win32 error codes here, not errno values, and 0 still means success.
    EXPECT_EQ(makeFolder(temp / so), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(makeFolder(temp / "missing\\new"), ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(osErrorText(ERROR_PATH_NOT_FOUND).empty());
}

TEST(FileSystemWin32Test, ReadsWholeFilesAndReportsWhatCannotBeOpened) {
    TempFolder temp;
    // Both line-end bytes must arrive: a read in text mode would turn 0D 0A into 0A.
    const std::string bytes("a\0b\r\n\xFF", 6);
    EXPECT_EQ(readWholeFile(temp.write(so + ".m3u", bytes)).text, bytes);
    for (const std::string& path : {temp / "missing.m3u", temp.path()}) {
        try {
            readWholeFile(path);
            // Reached only if nothing was thrown. An exception of another type passes the handler
            // below and fails the test by itself.
            ADD_FAILURE() << "no error for " << path;
        } catch (const EFOpenError& error) {
            EXPECT_EQ(std::string(error.what()),
                      inSystemCodePage("ファイル " + path + " は開けません"));
        }
    }
}

// Puts bytes in place of a file's content. Nothing replaces the old file before commit; a
// FileSaver destroyed without it leaves that file as it was. Failures reach the caller as
// exceptions.
void saveFile(const std::string& path, std::string_view bytes) {
    FileSaver file(path);
    file.write(bytes);
    file.commit();
}

TEST(FileSystemWin32Test, SavingReplacesTheFileAndKeepsItsAttributes) {
    TempFolder temp;
    const std::string file = temp.write(so + ".m3u", "old");
    ::SetFileAttributesW(widePath(file).c_str(), FILE_ATTRIBUTE_HIDDEN);
    // A new file put in the old one's place comes with attributes of its own, so the save has to
    // carry the hidden flag over.
    saveFile(file, "new");
    EXPECT_EQ(readBytes(file), "new");
    EXPECT_TRUE(::GetFileAttributesW(widePath(file).c_str()) & FILE_ATTRIBUTE_HIDDEN);

    // Saving no bytes at all must still create the file.
    saveFile(temp / "fresh.m3u", "");
    EXPECT_TRUE(isFile(temp / "fresh.m3u"));
    EXPECT_EQ(entriesIn(temp.path()), 2u);
}

TEST(FileSystemWin32Test, AnAbandonedOrFailedSaveLeavesTheOldFileAndNoTemporaryFile) {
    TempFolder temp;
    const std::string file = temp.write("list.m3u", "old");
    {
        // The block destroys the saver before the old file is read and the entries are counted.
        FileSaver abandoned(file);
        abandoned.write("new");
    }
    EXPECT_EQ(readBytes(file), "old");

    const std::string folder = temp.makeFolder("taken");
    // One path lacks its parent folder, the other is itself a folder, so neither can become a
    // file.
    for (const std::string& path : {temp / "missing\\list.m3u", folder}) {
        try {
            saveFile(path, "x");
            ADD_FAILURE() << "no error for " << path;
        } catch (const EFCreateError& error) {
            EXPECT_EQ(std::string(error.what()),
                      inSystemCodePage("ファイル " + path + " を作成できません"));
        }
    }
    // The two are list.m3u and the folder "taken"; a third would be a temporary file.
    EXPECT_EQ(entriesIn(temp.path()), 2u);
    EXPECT_EQ(entriesIn(folder), 0u);
}

// Ctrl-C during a save, in a process of its own: the old file stays, and the temporary file
// goes with the process.
TEST(FileSystemWin32Test, CtrlCDuringASaveLeavesTheOldFileAndNoTemporaryFile) {
    TempFolder temp;
    const std::string file = temp.write(so + ".m3u", "old");
    // The quotes keep paths with blanks in one argument. The string is not const because
    // CreateProcessW may write into the command line it is given.
    std::wstring command = widePath("\"" SAVE_THEN_CTRL_C "\" \"" + file + "\"");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                 nullptr, &startup, &process));
    const Handle processHandle(process.hProcess), threadHandle(process.hThread);
    // The exit code means something only once the process has ended; before that Windows reports
    // it as still active. The limit of a minute keeps a hanging helper from blocking the tests.
    ASSERT_EQ(::WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
    DWORD code = 0;
    ::GetExitCodeProcess(process.hProcess, &code);
    // 3 and 1 are codes the helper sets itself: no console to be had, and a save that outlived the
    // Ctrl-C. Another code counts as ended by the Ctrl-C, and the two checks at the end then
    // decide.
    if (code == 3)
        GTEST_SKIP() << "no console can be made here for a Ctrl-C";
    EXPECT_NE(code, 1u) << "the Ctrl-C did not end the save";
    EXPECT_EQ(readBytes(file), "old");
    EXPECT_EQ(entriesIn(temp.path()), 1u);
}

TEST(FileSystemWin32Test, ACopyKeepsBytesAndModificationTime) {
    TempFolder temp;
    // The 5 bytes past 3 MiB leave a last piece of uneven size.
    const std::string bytes(3 * 1024 * 1024 + 5, '\x5C');
    const std::string source = temp.write(so + "/" + kyoku + ".wav", bytes);
    // The low half comes first. The time lies in the past, so a copy stamped with the current time
    // cannot match by chance.
    const FILETIME time{0x12345678, 0x01D00000};
    {
        // The right to write attributes is enough for SetFileTime. The handle closes with the
        // block, before the copy starts.
        const Handle file(::CreateFileW(widePath(source).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                        OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(::SetFileTime(file.get(), nullptr, nullptr, &time));
    }
    const std::string to = temp.makeFolder(hyou);
    const std::string target = to + "\\" + kyoku + ".wav";
    EXPECT_EQ(copyFile(source, target).outcome, CopyOutcome::Copied);
    // Compared inside EXPECT_TRUE, so a failure does not print megabytes of text.
    EXPECT_TRUE(readBytes(target) == bytes);
    const FILETIME copied = modificationTime(target);
    EXPECT_EQ(copied.dwLowDateTime, time.dwLowDateTime);
    EXPECT_EQ(copied.dwHighDateTime, time.dwHighDateTime);
    EXPECT_EQ(entriesIn(to), 1u); // no temporary name is left
}

// The copy is read back unbuffered, a piece at a time: a difference anywhere counts, at
// either end of a piece and of the file, and so does a byte more or less.
TEST(FileSystemWin32Test, VerifyingFindsEveryDifferenceBetweenACopyAndItsFile) {
    TempFolder temp;
    const std::optional<TargetFolder> folder = TargetFolder::open(temp.makeFolder("to"));
    ASSERT_TRUE(folder);
    // In pieces of 64 KiB this is three whole ones and 8199 bytes. That tail is no multiple of a
    // 512-byte sector either, which matters because unbuffered reads work in whole sectors.
    std::string odd(200 * 1024 + 7, '\0');
    for (std::size_t i = 0; i < odd.size(); ++i)
        odd[i] = static_cast<char>(i * 31 / 7);
    // Exactly two pieces, so the end of the file falls on the end of a piece. The byte added in
    // the last case then lies alone in a third.
    const std::string whole = odd.substr(0, 128 * 1024);
    const auto changed = [](std::string bytes, std::size_t at) {
        // Flipping one bit changes the byte whatever its value was.
        bytes[at] = static_cast<char>(bytes[at] ^ 0x40);
        return bytes;
    };
    struct Case {
        std::string what, source, copy;
        bool same;
    };
    const Case cases[] = {
        {"the same bytes", odd, odd, true},
        {"the same whole pieces", whole, whole, true},
        {"both empty", "", "", true},
        {"the first byte", odd, changed(odd, 0), false},
        {"the last byte of a piece", odd, changed(odd, 64 * 1024 - 1), false},
        {"the last byte", odd, changed(odd, odd.size() - 1), false},
        {"a byte missing", odd, odd.substr(0, odd.size() - 1), false},
        {"a byte more", whole, whole + "x", false},
    };
    for (const Case& c : cases) {
        // Both files are written anew for each case, so a shorter content has to replace a longer
        // one completely, as "both empty" does after 128 KiB.
        const std::string source = temp.write("from\\song.wav", c.source);
        temp.write("to\\song.wav", c.copy);
        // No value means that the two files agree; a value carries the cause.
        const std::optional<CopyFailure> failure = folder->verify("song.wav", source);
        if (c.same) {
            EXPECT_FALSE(failure) << c.what;
        } else {
            ASSERT_TRUE(failure) << c.what;
            EXPECT_EQ(failure->cause, CopyCause::CopyDiffers) << c.what;
        }
    }
}

TEST(FileSystemWin32Test, ACopyRefusesToOverwriteAnything) {
    TempFolder temp;
    const std::string source = temp.write("new.mp3", "new");
    const std::string file = temp.write("to/file.mp3", "old");
    const std::string folder = temp.makeFolder("to/folder.mp3");
    const std::string readOnly = temp.write("to/read-only.mp3", "old");
    ::SetFileAttributesW(widePath(readOnly).c_str(), FILE_ATTRIBUTE_READONLY);
    // The last target differs from the first only in case, which on Windows is the same file.
    for (const std::string& target : {file, folder, readOnly, temp / "to\\FILE.MP3"})
        EXPECT_EQ(copyFile(source, target).outcome, CopyOutcome::AlreadyThere) << target;
    EXPECT_EQ(readBytes(file), "old");
    EXPECT_EQ(readBytes(readOnly), "old");
    EXPECT_TRUE(fs::is_empty(widePath(folder)));
    // file.mp3, folder.mp3 and read-only.mp3, and nothing that a refused copy began.
    EXPECT_EQ(entriesIn(temp / "to"), 3u);
}

TEST(FileSystemWin32Test, FailedAndStoppedCopiesLeaveNothingAndTellWhy) {
    TempFolder temp;
    const std::string to = temp.makeFolder("to");
    const std::string file = temp.write("file.mp3", std::string(1024 * 1024, 'x'));
    struct Case {
        std::string source, target;
        CopyCause cause;
    };
    // NUL opens without an error although it is a device, so a successful open does not prove that
    // the source is a file.
    const Case cases[] = {
        {temp / "missing.mp3", to + "\\missing.mp3", CopyCause::SourceMissing},
        {temp.makeFolder("folder"), to + "\\folder", CopyCause::NotAFile},
        {"NUL", to + "\\device.mp3", CopyCause::NotAFile},
        {file, temp / "no\\such\\folder\\file.mp3", CopyCause::FolderMissing},
    };
    for (const Case& c : cases) {
        const CopyResult result = copyFile(c.source, c.target);
        EXPECT_EQ(result.outcome, CopyOutcome::Failed) << c.source;
        EXPECT_EQ(result.failure.cause, c.cause) << c.source;
    }
    std::stop_source stop;
    // The stop is requested before the copy starts, so the outcome does not depend on timing.
    stop.request_stop();
    EXPECT_EQ(copyFile(file, to + "\\file.mp3", stop.get_token()).outcome, CopyOutcome::Stopped);
    EXPECT_TRUE(fs::is_empty(widePath(to)));
    // The missing folders of the target path were not created either.
    EXPECT_FALSE(pathExists(temp / "no"));

    // Causes the program has no text of its own for are told in Windows' words.
    const std::string text = failureText({CopyCause::Other, ERROR_SHARING_VIOLATION});
    EXPECT_FALSE(text.empty());
    // Windows' own messages usually end in a full stop and a line break; both must be gone for the
    // text to stand inside a longer message.
    EXPECT_FALSE(text.ends_with(".") || text.ends_with("\n")) << text;
}

} // namespace
