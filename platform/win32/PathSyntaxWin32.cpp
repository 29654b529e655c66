// Paths of "\" and ":".
#include "platform/PathSyntax.h"

PathSyntax systemPathSyntax() {
    return PathSyntax::windows(systemCodePage());
}
