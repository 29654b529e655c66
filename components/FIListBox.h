#pragma once

#include "components/CustomShellListBox.h"

// The file list box of the main window: adds the missing-file icon setting and sorted mode
// to what a form description sets.
class TFIListBox : public TCustomShellListBox {
    Q_OBJECT
    Q_PROPERTY(bool ShowUnexistFileIcon READ ShowUnexistFileIcon WRITE SetShowUnexistFileIcon)

public:
    using TCustomShellListBox::TCustomShellListBox;
};
