/*
 * Finds an icon by MIME type. iconOfItem asks the disk for the item's kind and leaves plain files
 * to iconOfName, which goes by extension; both end in iconOfType. That tries the cache, the
 * theme's specific icon, its generic one, then the built-in image.
 */
#include "gui/FileIcons.h"

#include "gui/TextConversion.h"
#include "platform/FileSystem.h"

// The fallback icons sit in a static library, whose resources are registered by hand.
static void registerFallbackIcons() {
    // The macro declares a function at global scope, so it cannot be used inside a namespace.
    Q_INIT_RESOURCE(icons);
}

namespace {

const QString folderType = QStringLiteral("inode/directory");
const QString programType = QStringLiteral("application/x-executable");

// The program's own icon for a type, by its broad kind.
QIcon fallbackIcon(const QMimeType& type) {
    const QString name = type.name();
    QString file = QStringLiteral("file");
    // Order matters: "audio/x-mpegurl" must meet the playlist test before the "audio/" prefix, or
    // it would get the audio icon.
    if (name == folderType)
        file = QStringLiteral("folder");
    else if (name == programType)
        file = QStringLiteral("executable");
    else if (name.contains(QLatin1String("mpegurl")) || name.contains(QLatin1String("playlist")))
        file = QStringLiteral("playlist");
    else if (name.startsWith(QLatin1String("audio/")))
        file = QStringLiteral("audio");
    else if (name.startsWith(QLatin1String("video/")))
        file = QStringLiteral("video");
    else if (name.startsWith(QLatin1String("image/")))
        file = QStringLiteral("image");
    return QIcon(QStringLiteral(":/fileicons/%1.png").arg(file));
}

} // namespace

FileIcons::FileIcons() {
    registerFallbackIcons();
}

QIcon FileIcons::iconOfType(const QMimeType& type) {
    const auto found = byType_.constFind(type.name());
    if (found != byType_.constEnd())
        return *found;
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(type.genericIconName());
    if (icon.isNull())
        icon = fallbackIcon(type);
    // Fallbacks are kept too, so a type is looked up once per FileIcons object and a later theme
    // change does not search again.
    byType_.insert(type.name(), icon);
    return icon;
}

QIcon FileIcons::iconOfName(const std::string& path) {
    return iconOfType(mimeTypes_.mimeTypeForFile(displayText(path), QMimeDatabase::MatchExtension));
}

QIcon FileIcons::iconOfItem(const std::string& path) {
    switch (itemKind(path)) {
    case ItemKind::Missing:
        return {};
    case ItemKind::Folder:
        return iconOfType(mimeTypes_.mimeTypeForName(folderType));
    case ItemKind::Program:
        return iconOfType(mimeTypes_.mimeTypeForName(programType));
    // Only here does the extension decide; a folder named "a.mp3" has already returned the folder
    // icon.
    case ItemKind::File:
        break;
    }
    return iconOfName(path);
}
