#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// kandrel-cli: the list built from paths as from a drop on the window, written to a list
// file or printed, and its files copied into a folder. Gives the exit status: 0, 1 when
// the folder to copy to is not one, a relative PATH has no current folder, the intake or
// the write fails, or a file could not be copied, a folder could not be read, a list file
// was read only in part or an entry was left out of the list file (the rest is done all
// the same), 2 for a usage error.
// `showProgress` (standard error is a terminal) adds a progress line while copying.
int runCommandLine(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                   bool showProgress = false);
