#include "list/XspfFile.h"

#include "platform/XmlReader.h"

#include <array>
#include <charconv>

namespace {

constexpr std::string_view blanks = " \t\r\n";

// The elements from the root down to a track.
constexpr std::array<std::string_view, 3> trackPath = {"playlist", "trackList", "track"};

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::optional<std::int64_t> millisecondsOf(const std::string& text) {
    std::int64_t milliseconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), milliseconds);
    if (error != std::errc() || end != text.data() + text.size() || milliseconds < 0)
        return std::nullopt;
    return milliseconds;
}

// The elements of a track that the list takes.
enum class Field { None, Location, Title, Creator, Duration };

Field fieldNamed(std::string_view name) {
    if (name == "location")
        return Field::Location;
    if (name == "title")
        return Field::Title;
    if (name == "creator")
        return Field::Creator;
    return name == "duration" ? Field::Duration : Field::None;
}

// The reading of one track at a time.
class TrackReader {
public:
    explicit TrackReader(XspfList& list)
        : list_(list) {}

    void startTrack() {
        track_ = {};
        located_ = false;
        listed_ = false;
    }
    // The track ends, or the reading stops within it.
    void endTrack() {
        if (listed_)
            list_.tracks.push_back(std::move(track_));
        startTrack();
    }

    void startField(std::string_view name) {
        field_ = fieldNamed(name);
        text_.clear();
        entityLine_ = 0;
    }
    void text(std::string_view text) {
        if (field_ != Field::None)
            text_ += text;
    }
    void skipped(std::string_view name, std::size_t line) {
        if (field_ == Field::None)
            return;
        text_ += '&' + std::string(name) + ';';
        if (entityLine_ == 0)
            entityLine_ = line;
    }
    void endField() {
        switch (field_) {
        case Field::Location:
            endLocation();
            break;
        case Field::Title:
            keepFirst(track_.title);
            break;
        case Field::Creator:
            keepFirst(track_.creator);
            break;
        case Field::Duration:
            if (!track_.milliseconds)
                track_.milliseconds = millisecondsOf(trimmed(text_));
            break;
        case Field::None:
            break;
        }
        field_ = Field::None;
    }

private:
    void endLocation() {
        if (located_)
            return;
        std::string found = trimmed(text_);
        located_ = !found.empty();
        // A location with a piece missing would name another file: the track is left out
        // rather than given another location of its own.
        if (entityLine_ != 0) {
            list_.faults.push_back({ListFault::Kind::UnknownEntity, entityLine_, std::move(found)});
        } else if (located_) {
            track_.location = std::move(found);
            listed_ = true;
        }
    }
    // A text with a piece missing is no text of the track's.
    void keepFirst(std::string& value) {
        if (value.empty() && entityLine_ == 0)
            value = trimmed(text_);
    }

    XspfList& list_;
    XspfTrack track_;
    bool located_ = false; // its first location was read
    bool listed_ = false;  // and is whole: the track is one of the list's
    Field field_ = Field::None;
    std::string text_;
    // The line of the first entity whose text the field lacks, or 0.
    std::size_t entityLine_ = 0;
};

} // namespace

std::optional<XspfList> xspfTracks(std::string_view document) {
    XspfList list;
    TrackReader reader(list);
    // How deep the reading is, and how much of that follows the path to a track.
    std::size_t depth = 0;
    std::size_t onPath = 0;
    bool rootSeen = false;
    const auto inTrack = [&] { return onPath == trackPath.size() && depth == onPath; };
    XmlSteps steps;
    steps.start = [&](std::string_view name) {
        if (depth == 0 && name != trackPath[0])
            return false;
        rootSeen = true;
        if (inTrack()) {
            reader.startField(name);
        } else if (onPath == depth && onPath < trackPath.size() && name == trackPath[onPath]) {
            ++onPath;
            if (onPath == trackPath.size())
                reader.startTrack();
        }
        ++depth;
        return true;
    };
    steps.end = [&](std::string_view) {
        --depth;
        if (inTrack()) {
            reader.endField();
        } else if (onPath == depth + 1) {
            if (onPath == trackPath.size())
                reader.endTrack();
            --onPath;
        }
    };
    // Only the text directly within a track's element.
    steps.text = [&](std::string_view text) {
        if (onPath == trackPath.size() && depth == onPath + 1)
            reader.text(text);
    };
    steps.skipped = [&](std::string_view name, std::size_t line) {
        if (onPath == trackPath.size() && depth == onPath + 1)
            reader.skipped(name, line);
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
        if (onPath == trackPath.size())
            reader.endTrack();
        list.faults.push_back({ListFault::Kind::NotXml, end.line, {}});
        break;
    case XmlEnd::Kind::NoParser:
        list.faults.push_back({ListFault::Kind::NoXmlParser, 0, {}});
        break;
    }
    return list;
}
