#include "cli/CommandLine.h"

#include <gtest/gtest.h>

TEST(CommandLineWin32Test, Placeholder) {}
