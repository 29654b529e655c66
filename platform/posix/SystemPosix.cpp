// The platform's own text and path conventions: UTF-8 byte strings and "/".
#include "CodePage.h"
#include "PathSyntax.h"

CodePage systemCodePage() { return CodePage::utf8(); }

PathSyntax systemPathSyntax() { return PathSyntax::posix(systemCodePage()); }
