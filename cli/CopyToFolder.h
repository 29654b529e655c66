#pragma once

#include "list/ListFile.h"
#include "list/TransferPlan.h"
#include "platform/StringList.h"

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

// kandrel-cli --copy-to: the listed files into a folder, planned before anything is written.

struct CopyToFolderOptions {
    std::string folder;
    PlanChoices choices;
    // The list of what is then in the folder, written there under this name.
    std::optional<std::string> listName;
    ListEncoding listEncoding = ListEncoding::CodePage;
    // Every copy read back from the device and compared with its file.
    bool verify = false;
};

// Plans the copy and tells its problems: names or sizes that the folder's file system
// cannot hold and names that several files take, each named on `err`, stop the run before
// anything is written unless `options.choices` says what to do with them; so does too little
// free space. Once the plan lets the copy go ahead, runs `planPassed`, before anything is
// written into the folder: what it throws ends the run with nothing copied. Then copies,
// naming each failure with its cause as it happens and the counts at the end, with a progress
// line on a terminal (`showProgress`), and writes the list into the folder when asked. Gives
// whether every listed file is in the folder and the list written whole.
bool copyToFolder(const StringList& entries, const CopyToFolderOptions& options,
                  const std::function<void()>& planPassed, bool showProgress, std::ostream& err);
