#pragma once

#include "platform/CodePage.h"

#include <optional>
#include <string>
#include <string_view>

// The names that FAT, exFAT and NTFS hold, as Windows (and every car stereo and player that
// reads a stick) takes them. A name is a file's name in a folder, a byte string in the code
// page.

// Why such a file system cannot hold a name.
enum class NameProblem {
    Characters,         // " * / : < > ? \ | or a control character
    TrailingDotOrSpace, // Windows drops them, so the name would not be the one written
    Reserved,           // CON, PRN, AUX, NUL, COM1-9, LPT1-9, with any extension
    TooLong,            // over 255 UTF-16 units
};

// `asciiOnly`: the file system takes ASCII characters alone (FAT through fusefat).
std::optional<NameProblem> deviceNameProblem(std::string_view name, const CodePage& codePage,
                                             bool asciiOnly = false);

// `name` made one that such a file system holds: each character it cannot hold becomes "_",
// as does a final dot or space, a reserved name gets "_" after its stem ("CON_.mp3"), and a
// name too long loses the end of its stem, keeping its extension when that is short (a
// longer one, as in "Vol. 2 - Live", is part of the stem). The bytes kept are the name's own.
std::string usableDeviceName(std::string_view name, const CodePage& codePage,
                             bool asciiOnly = false);
