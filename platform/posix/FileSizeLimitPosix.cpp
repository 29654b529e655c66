/*
 * Ignoring SIGXFSZ makes an oversized write fail with EFBIG, not kill the process.
 */
#include "platform/FileSizeLimit.h"

#include <csignal>

void failWritesPastTheFileSizeLimit() {
    std::signal(SIGXFSZ, SIG_IGN);
}
