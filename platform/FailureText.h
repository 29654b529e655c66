#pragma once

#include "platform/CopyFile.h"

#include <string>

// The user's texts for why a file operation failed, kept together so that a language has
// all of them in one place. Texts are in the system code page.

// Why a copy failed: the program's own text for the causes that copies commonly meet, the
// OS's for the rest.
std::string failureText(const CopyFailure& failure);

// The OS's own description of one of its error codes.
std::string osErrorText(int error);
