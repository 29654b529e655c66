#pragma once

#include <string>

#include <QHash>
#include <QIcon>
#include <QMimeDatabase>

// The small icons of files, from the desktop's icon theme by file type, or from the
// program's own icons where the theme has none. Icons are kept by type once looked up.
class FileIcons {
public:
    FileIcons();

    // The icon of the item on disk: a folder gets the folder icon, a program the program
    // icon, a file that of its type; a path that names nothing gets none.
    QIcon iconOfItem(const std::string& path);
    // The icon of the file type that the name's extension tells; the disk is not looked at.
    QIcon iconOfName(const std::string& path);

private:
    QIcon iconOfType(const QMimeType& type);

    QMimeDatabase mimeTypes_;
    QHash<QString, QIcon> byType_;
};
