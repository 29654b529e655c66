#pragma once

#include "list/TransferRequest.h"
#include "platform/StringList.h"

#include <functional>
#include <iosfwd>
#include <string>

// kandrel-cli --copy-to: the listed files into `folder` as `request` says, planned before
// anything is written. The plan's problems (names or sizes that the folder's file system
// cannot hold, names that several files take), each named on `err`, stop the run before
// anything is written unless `request` says what to do with them; so does too little free
// space. Once the plan lets the copy go ahead, runs `planPassed`, before anything is written
// into the folder: what it throws ends the run with nothing copied. Then copies, naming each
// failure with its cause as it happens and the report at the end, with a progress line on a
// terminal (`showProgress`). Gives whether the transfer succeeded (see
// TransferReport::succeeded).
bool copyToFolder(const StringList& entries, const std::string& folder,
                  const TransferRequest& request, const std::function<void()>& planPassed,
                  bool showProgress, std::ostream& err);
