#pragma once

#include "list/ListFile.h"

#include <optional>
#include <string>

// What to do with the files whose names the folder's file system cannot hold (or which it
// cannot hold at all, being too large), and with a name that an earlier file takes.
enum class NameChoice {
    Ask,     // not chosen yet: such files await the user's choice, and nothing is copied
    Replace, // characters it cannot hold become "_"; files too large, or whose name an
             // earlier file takes, are left out
    Skip,    // every such file is left out
};

// Every choice a transfer is made with: how its files are named in the folder, and what
// it does besides the copies.
struct TransferRequest {
    NameChoice names = NameChoice::Ask;
    // "001 name.ext" in list order: players that sort by name keep the list's order, and
    // files of the same name from different folders no longer collide.
    bool number = false;
    // The list of what is then in the folder, written there under this name, when given.
    std::optional<std::string> listName;
    ListEncoding listEncoding = ListEncoding::CodePage;
    // Every copy read back from the device, once written out, and compared with its file;
    // the files already there too.
    bool verify = false;

    // Whether a plan made for `other` is the plan for this request.
    bool plansAs(const TransferRequest& other) const {
        return names == other.names && number == other.number;
    }
};
