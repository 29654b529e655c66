#include "list/XspfFile.h"

#include "platform/XmlReader.h"

#include <array>
#include <cctype>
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

// The length of the UTF-8 character at the start of `text`, or 0 where its bytes are none
// (an overlong form, a surrogate, beyond U+10FFFF, cut short).
std::size_t utf8Length(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;  // the bounds of the second byte, which rule out
    unsigned char high = 0xBF; // overlong forms, surrogates and what lies past U+10FFFF
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    }
    return length;
}

// Whether the document is UTF-8, as it is unless it starts with a UTF-16 mark or declares
// another encoding: <?xml version="1.0" encoding="ISO-8859-1"?>.
bool isUtf8Document(std::string_view document) {
    if (document.starts_with("\xEF\xBB\xBF"))
        document.remove_prefix(3);
    if (document.starts_with("\xFF\xFE") || document.starts_with("\xFE\xFF") ||
        document.starts_with(std::string_view("<\0", 2)) ||
        document.starts_with(std::string_view("\0<", 2)))
        return false;
    if (!document.starts_with("<?xml"))
        return true;
    const std::string_view declaration = document.substr(0, document.find("?>"));
    const std::size_t name = declaration.find("encoding");
    if (name == std::string_view::npos)
        return true;
    const std::size_t open = declaration.find_first_of("\"'", name);
    const std::size_t close = declaration.find_first_of("\"'", open + 1);
    if (open == std::string_view::npos || close == std::string_view::npos)
        return true;
    std::string encoding(declaration.substr(open + 1, close - open - 1));
    for (char& c : encoding)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return encoding == "utf-8";
}

// The desktop's playlist library writes a name beside the list as its own bytes, which are
// no UTF-8 where the name is none, and the parser would stop there. Each byte that is not
// part of a UTF-8 character becomes its percent escape, which a location decodes back to
// that byte. None where the document needs no change.
std::optional<std::string> withRawBytesEscaped(std::string_view document) {
    std::optional<std::string> escaped;
    std::size_t copied = 0;
    for (std::size_t i = 0; i < document.size();) {
        if (const std::size_t length = utf8Length(document.substr(i)); length > 0) {
            i += length;
            continue;
        }
        if (!escaped)
            escaped.emplace();
        constexpr char hex[] = "0123456789ABCDEF";
        const auto byte = static_cast<unsigned char>(document[i]);
        escaped->append(document.substr(copied, i - copied));
        escaped->append({'%', hex[byte >> 4], hex[byte & 0xF]});
        copied = ++i;
    }
    if (escaped)
        escaped->append(document.substr(copied));
    return escaped;
}

} // namespace

std::optional<XspfList> xspfTracks(std::string_view document) {
    std::optional<std::string> escaped;
    if (isUtf8Document(document) && (escaped = withRawBytesEscaped(document)))
        document = *escaped;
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
