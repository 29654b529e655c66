// Paths of "/" alone.
#include "platform/PathSyntax.h"

PathSyntax systemPathSyntax() {
    return PathSyntax::posix(systemCodePage());
}
