#pragma once

// Makes a write past the process's file size limit (ulimit -f) fail as too large, instead of
// ending the program by SIGXFSZ: a copy or a save then says why it failed, and the copies
// after it go on.
void failWritesPastTheFileSizeLimit();
