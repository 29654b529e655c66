#include "platform/FileSystem.h"

#include <gtest/gtest.h>

TEST(FileSystemWin32Test, Placeholder) {}
