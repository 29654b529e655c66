/*
 * Reads a command line one option per call: next() first finishes a word of bundled letters, then
 * goes on through the arguments, setting operands aside until it meets an option. Long names and
 * letters are looked up in options_, and a value comes from the same word or, through nextAsValue,
 * from the argument after it, which next_ then passes over.
 */
#include "cli/OptionReader.h"

#include <algorithm>
#include <utility>

OptionReader::OptionReader(std::vector<std::string> arguments, std::span<const OptionSpec> options)
    : arguments_(std::move(arguments))
    , options_(options) {}

std::optional<GivenOption> OptionReader::next() {
    if (!letters_.empty())
        return readLetter();
    while (next_ < arguments_.size()) {
        const std::string_view word = arguments_[next_++];
        if (word == "--") {
            operands_.insert(operands_.end(), arguments_.begin() + static_cast<long>(next_),
                             arguments_.end());
            next_ = arguments_.size();
            break;
        }
        if (word.starts_with("--"))
            return readLong(word.substr(2));
        if (word.size() > 1 && word.front() == '-') {
            // A view into arguments_, which is not changed after construction, so it stays good
            // between calls.
            letters_ = word.substr(1);
            return readLetter();
        }
        operands_.emplace_back(word);
    }
    return std::nullopt;
}

GivenOption OptionReader::readLong(std::string_view text) {
    const std::size_t equals = text.find('=');
    const std::string given = "--" + std::string(text.substr(0, equals));
    const OptionSpec* option = longOption(text.substr(0, equals));
    if (!option)
        throw OptionError{OptionError::Kind::Unknown, given, true};
    if (equals != std::string_view::npos) {
        if (!option->takesValue)
            throw OptionError{OptionError::Kind::TakesNoValue, given, true};
        // The value may be empty: "--output=" gives an empty text and does not take the next
        // argument.
        return {option->id, std::string(text.substr(equals + 1))};
    }
    if (!option->takesValue)
        return {option->id, {}};
    return {option->id, nextAsValue({OptionError::Kind::NeedsValue, given, true})};
}

const OptionSpec* OptionReader::longOption(std::string_view name) const {
    const auto named = [&](const OptionSpec& option) { return option.name == name; };
    // An exact name wins over longer ones: with options "list" and "list-file", "--list" is the
    // first, "--list-" the second, and "--li" fits both and gives nothing.
    if (const auto exact = std::ranges::find_if(options_, named); exact != options_.end())
        return &*exact;
    const auto abbreviated = [&](const OptionSpec& option) {
        return option.name.starts_with(name);
    };
    if (std::ranges::count_if(options_, abbreviated) != 1)
        return nullptr;
    return &*std::ranges::find_if(options_, abbreviated);
}

GivenOption OptionReader::readLetter() {
    const char letter = letters_.front();
    letters_.remove_prefix(1);
    const std::string given(1, letter);
    for (const OptionSpec& option : options_) {
        if (option.letter != letter)
            continue;
        if (!option.takesValue)
            return {option.id, {}};
        // The rest of the word is the value: "-oFILE".
        if (!letters_.empty())
            return {option.id, std::string(std::exchange(letters_, {}))};
        // Reached only when the letter ends its word, as the "o" of "-sno FILE" does.
        return {option.id, nextAsValue({OptionError::Kind::NeedsValue, given, false})};
    }
    throw OptionError{OptionError::Kind::Unknown, given, false};
}

std::string OptionReader::nextAsValue(const OptionError& missing) {
    if (next_ == arguments_.size())
        throw missing;
    // Taken whatever it looks like: after "-o", even "--" or "-x" is the value.
    return arguments_[next_++];
}
