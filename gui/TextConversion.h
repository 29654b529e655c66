#pragma once

#include <string>
#include <string_view>

#include <QString>

// The program's byte strings as Qt's texts and back, in two ways.

// Texts that the user reads or types (captions, entries, hints, filters): through the
// system code page, in which every text of the program is written.
QString displayText(std::string_view text);
std::string systemText(const QString& text);

// Paths given to Qt's file classes (QFileSystemModel, QDir, QFileDialog) and taken back from
// them: in Qt's own encoding of file names, so that a path Qt gives back names the file, and
// with Qt's "/" for the platform's delimiter.
QString qtPath(const std::string& path);
std::string bytePath(const QString& path);
