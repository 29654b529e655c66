/*
 * Words the count of missing entries as one message for the user.
 */
#include "list/MissingFiles.h"

#include "platform/Catalog.h"

std::string missingFilesText(const MissingFiles& missing) {
    return userText("%1 個の項目はファイルがありません", {std::to_string(missing.count)});
}
