#pragma once

#include "list/ListFile.h"
#include "list/TransferPlan.h"
#include "platform/StringList.h"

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
};

// Plans the copy and tells its problems: names or sizes that the folder's file system
// cannot hold and names that several files take, each named on `err`, stop the run before
// anything is written unless `options.choices` says what to do with them; so does too little
// free space. Then copies, naming each failure with its cause as it happens and the counts at
// the end, with a progress line on a terminal (`showProgress`), and writes the list into the
// folder when asked. Gives whether every listed file is in the folder and the list written
// whole.
bool copyToFolder(const StringList& entries, const CopyToFolderOptions& options, bool showProgress,
                  std::ostream& err);
