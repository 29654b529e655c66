#pragma once

#include <filesystem>

// A broken invariant must crash, so that libFuzzer keeps the input.
void check(bool holds, const char* what);
#define CHECK(condition) check((condition), #condition)

// A folder of the run's own, made at the first call and removed with all it holds when the
// program ends; in memory where a tmpfs is there, since a target written out to a disk costs
// a sync of the whole file system each time.
const std::filesystem::path& runFolder();
