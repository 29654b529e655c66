// Built as a file of the command line, this must not compile: the OS-specific files of the
// platform reach its own sources alone (cmake/Layers.cmake).
#ifdef _WIN32
#include "platform/win32/Win32.h"
#else
#include "platform/posix/FileDescriptor.h"
#endif
