#include "platform/MountTable.h"

#include <charconv>
#include <optional>

namespace {

// The next field of `line` after `pos`, separated by spaces.
std::string_view nextField(std::string_view line, std::size_t& pos) {
    const std::size_t start = line.find_first_not_of(' ', pos);
    if (start == std::string_view::npos) {
        pos = line.size();
        return {};
    }
    const std::size_t end = std::min(line.find(' ', start), line.size());
    pos = end;
    return line.substr(start, end - start);
}

// The kernel writes a space, a tab, a line break and a backslash in a path as "\040",
// "\011", "\012" and "\134".
std::string unescaped(std::string_view field) {
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const auto isOctal = [&](std::size_t at) {
            return at < field.size() && field[at] >= '0' && field[at] <= '7';
        };
        if (field[i] == '\\' && isOctal(i + 1) && isOctal(i + 2) && isOctal(i + 3)) {
            text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                      (field[i + 3] - '0'));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

bool parseNumber(std::string_view text, unsigned& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// "36 35 98:0 /mnt1 /mnt/parent rw,noatime master:1 - ext3 /dev/root rw": the id, the
// parent's, the device, the root within it, the folder, its options, optional fields up to
// "-", then the type, the source and the file system's options.
std::optional<Mount> parseLine(std::string_view line) {
    std::size_t pos = 0;
    nextField(line, pos);
    nextField(line, pos);
    const std::string_view device = nextField(line, pos);
    nextField(line, pos);
    const std::string_view folder = nextField(line, pos);
    std::string_view field = nextField(line, pos); // the mount's options
    do
        field = nextField(line, pos);
    while (!field.empty() && field != "-");
    const std::string_view type = nextField(line, pos);
    const std::string_view source = nextField(line, pos);
    Mount mount;
    const std::size_t colon = device.find(':');
    if (type.empty() || folder.empty() || colon == std::string_view::npos ||
        !parseNumber(device.substr(0, colon), mount.major) ||
        !parseNumber(device.substr(colon + 1), mount.minor))
        return std::nullopt;
    mount.folder = unescaped(folder);
    mount.type = unescaped(type);
    mount.source = unescaped(source);
    return mount;
}

} // namespace

std::vector<Mount> parseMountInfo(std::string_view table) {
    std::vector<Mount> mounts;
    for (std::size_t pos = 0; pos < table.size();) {
        const std::size_t end = std::min(table.find('\n', pos), table.size());
        if (std::optional<Mount> mount = parseLine(table.substr(pos, end - pos)))
            mounts.push_back(std::move(*mount));
        pos = end + 1;
    }
    return mounts;
}
