#include "platform/FileSizeLimit.h"

void failWritesPastTheFileSizeLimit() {
    // Windows sets no such limit on a process.
}
