#pragma once

#include "platform/CopyFile.h"

#include <stop_token>
#include <string>

// Copies `source` to the path `target`, into the folder that holds it, as
// TargetFolder::copy (platform/TargetFolder.h) does: one copy without a transfer around it.
CopyResult copyFile(const std::string& source, const std::string& target,
                    std::stop_token stop = {});
