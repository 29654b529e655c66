#include "platform/FailureText.h"

#include <cstring>

std::string osErrorText(int error) {
    char buffer[256];
    // GNU's strerror_r, which may give a text of its own instead of filling the buffer.
    return ::strerror_r(error, buffer, sizeof buffer);
}
