#pragma once

#include <string>

// The folder of the running program's file, ending in the delimiter.
std::string programFolder();
