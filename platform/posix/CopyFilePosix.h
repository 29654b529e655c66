#pragma once

#include "platform/CopyFile.h"

#include <stop_token>
#include <string>

// The POSIX copy, for the folder that TargetFolder holds open.

// Copies `source` into the folder open as `folder` as `name` (see TargetFolder::copy).
CopyResult copyIntoOpenFolder(int folder, const char* name, const std::string& source,
                              std::stop_token stop, const CopyPace& pace);

// Why the folder's data could not be written out, or a copy read back, from the OS's error.
CopyFailure writeOutFailure(int error);

// Why a folder to copy into could not be opened.
CopyFailure folderFailure(int error);
