#include "gui/Drop.h"

#include "platform/UriList.h"

#include <QMimeData>

namespace {
const QString uriListType = QStringLiteral("text/uri-list");
}

std::vector<std::string> droppedPaths(const QMimeData& data) {
    // The raw bytes, not QMimeData::urls(): a URL decoded to a QString loses the bytes of
    // a name that is not valid UTF-8.
    const QByteArray uriList = data.data(uriListType);
    return localPathsFromUriList(std::string_view(uriList.constData(), uriList.size()));
}

bool carriesLocalPaths(const QMimeData& data) {
    return data.hasFormat(uriListType) && !droppedPaths(data).empty();
}
