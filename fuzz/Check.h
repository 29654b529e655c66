#pragma once

// A broken invariant must crash, so that libFuzzer keeps the input.
void check(bool holds, const char* what);
#define CHECK(condition) check((condition), #condition)
