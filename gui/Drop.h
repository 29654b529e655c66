#pragma once

#include <string>
#include <vector>

class QMimeData;

// Whether a drag carries local files or folders.
bool carriesLocalPaths(const QMimeData& data);

// The dropped local paths, in order, as the file system's bytes.
std::vector<std::string> droppedPaths(const QMimeData& data);
