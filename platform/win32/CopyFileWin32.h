#pragma once

#include "platform/CopyFile.h"

#include <stop_token>
#include <string>
#include <windows.h>

// The Win32 copy, by path: Windows makes files by path alone, short of its native calls.

// Copies `source` to `target` (see TargetFolder::copy).
CopyResult copyByPath(const std::string& source, const std::string& target, std::stop_token stop,
                      const CopyPace& pace);

// Why a folder to copy into could not be opened.
CopyFailure folderFailure(DWORD error);
