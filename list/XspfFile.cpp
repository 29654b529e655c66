#include "list/XspfFile.h"

#include "platform/XmlReader.h"

#include <array>

namespace {

constexpr std::string_view blanks = " \t\r\n";

// The elements from the root down to a location; a reading inside the first three is in a
// track.
constexpr std::array<std::string_view, 4> locationPath = {"playlist", "trackList", "track",
                                                          "location"};
constexpr std::size_t inTrack = 3;

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

} // namespace

std::optional<XspfList> xspfLocations(std::string_view document) {
    XspfList list;
    // How deep the reading is, and how much of that follows the path to a location.
    std::size_t depth = 0;
    std::size_t onPath = 0;
    bool rootSeen = false;
    bool trackLocated = false;
    std::string location;
    // The line of the first entity whose text the location lacks, or 0.
    std::size_t entityLine = 0;
    XmlSteps steps;
    steps.start = [&](std::string_view name) {
        if (depth == 0 && name != locationPath[0])
            return false;
        rootSeen = true;
        if (onPath == depth && onPath < locationPath.size() && name == locationPath[onPath]) {
            ++onPath;
            if (onPath == inTrack)
                trackLocated = false;
            location.clear();
            entityLine = 0;
        }
        ++depth;
        return true;
    };
    steps.end = [&](std::string_view) {
        if (onPath == depth) {
            if (onPath == locationPath.size() && !trackLocated) {
                std::string found = trimmed(location);
                trackLocated = !found.empty();
                // A location with a piece missing would name another file: the track is
                // left out rather than replaced by another location of its own.
                if (entityLine != 0)
                    list.faults.push_back(
                        {ListFault::Kind::UnknownEntity, entityLine, std::move(found)});
                else if (trackLocated)
                    list.locations.push_back(std::move(found));
            }
            --onPath;
        }
        --depth;
    };
    steps.text = [&](std::string_view text) {
        if (onPath == locationPath.size() && depth == onPath)
            location += text;
    };
    steps.skipped = [&](std::string_view name, std::size_t line) {
        if (onPath == locationPath.size() && depth == onPath) {
            location += '&' + std::string(name) + ';';
            if (entityLine == 0)
                entityLine = line;
        }
    };
    const XmlEnd end = readXml(document, steps);
    switch (end.kind) {
    case XmlEnd::Kind::Read:
        break;
    case XmlEnd::Kind::Stopped:
        return std::nullopt;
    case XmlEnd::Kind::NotWellFormed:
        // Not even its root element: no XML list at all.
        if (!rootSeen)
            return std::nullopt;
        list.faults.push_back({ListFault::Kind::NotXml, end.line, {}});
        break;
    case XmlEnd::Kind::NoParser:
        list.faults.push_back({ListFault::Kind::NoXmlParser, 0, {}});
        break;
    }
    return list;
}
