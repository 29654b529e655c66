#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// An option that a program takes: its long name ("output"), its letter ('o') if it has one,
// and whether it takes a value. `id` is the caller's name for it.
struct OptionSpec {
    int id = 0;
    std::string_view name;
    char letter = 0;
    bool takesValue = false;
};

// An option as given, with its value when it takes one.
struct GivenOption {
    int id = 0;
    std::string value;
};

// An option that could not be read; the words are the caller's.
struct OptionError {
    enum class Kind { Unknown, TakesNoValue, NeedsValue };
    Kind kind = Kind::Unknown;
    // As given, without its value: "--out" (a long option or its abbreviation), or the letter.
    std::string option;
    bool isLong = false;
};

// Reads options in every GNU form, as getopt_long does, the same on every platform:
// "--output FILE", "--output=FILE", an unambiguous abbreviation ("--out FILE"), "-oFILE",
// "-o FILE", bundled letters ("-sno FILE"), options after the other arguments, and "--"
// before arguments that begin with "-". A lone "-" is no option.
class OptionReader {
public:
    OptionReader(std::vector<std::string> arguments, std::span<const OptionSpec> options);

    // The next option, in the order given; nothing once the arguments end. Throws
    // OptionError for one that cannot be read.
    std::optional<GivenOption> next();

    // The arguments that are no options, in their order: all of them once next() gave
    // nothing.
    const std::vector<std::string>& operands() const { return operands_; }

private:
    GivenOption readLong(std::string_view text);
    // The option of that name, or else the one option whose name begins with it: nothing
    // when none does, or several do.
    const OptionSpec* longOption(std::string_view name) const;
    GivenOption readLetter();
    // The value of an option given without "=" or letters after it: the next argument.
    std::string nextAsValue(const OptionError& missing);

    std::vector<std::string> arguments_;
    std::span<const OptionSpec> options_;
    std::size_t next_ = 0; // the argument to read next
    // What is left of a word of bundled letters: "no" of "-sno" once -s is read.
    std::string_view letters_;
    std::vector<std::string> operands_;
};
