#pragma once

#include "components/ShellListBox.h"

// A directory list box that counts its readings of the folder.
class CountingShellListBox : public TShellListBox {
public:
    using TShellListBox::TShellListBox;

    void Update() override {
        ++updates;
        TShellListBox::Update();
    }

    int updates = 0;
};
