#pragma once

#include <string>

// The dialog that asks where to save a file.
class SaveDialog {
public:
    // The folder the dialog opens in.
    std::string InitialDir;
};
