#pragma once

#include <cstdint>
#include <string>

// Sizes and times as the user reads them.

// A number of bytes as file managers show it: "512 bytes", "1.3 MB", "4.7 GB".
std::string sizeText(std::uint64_t bytes);

// Seconds as a clock shows them: "0:04", "2:05", "1:02:05".
std::string timeText(double seconds);
