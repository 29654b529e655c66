/*
 * Converts displayed text by way of UTF-16 and the system code page, and paths by QFile's name
 * encoding, with separators swapped after decoding and before encoding.
 */
#include "gui/TextConversion.h"

#include "platform/CodePage.h"

#include <QDir>
#include <QFile>

QString displayText(std::string_view text) {
    return QString::fromStdU16String(systemCodePage().toUtf16(text));
}

std::string systemText(const QString& text) {
    return systemCodePage().fromUtf16(text.toStdU16String());
}

QString qtPath(const std::string& path) {
    return QDir::fromNativeSeparators(QFile::decodeName(QByteArray::fromStdString(path)));
}

std::string bytePath(const QString& path) {
    return QFile::encodeName(QDir::toNativeSeparators(path)).toStdString();
}
