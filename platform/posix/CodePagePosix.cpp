// The system's byte strings are UTF-8.
#include "platform/CodePage.h"

CodePage systemCodePage() {
    return CodePage::utf8();
}
