// The command line: the command, its operands and its options. Options may stand before the
// command and anywhere among the operands; "--" ends them.
#pragma once

#include <map>
#include <span>
#include <string>
#include <vector>

namespace cli {

enum class Takes {
    nothing, // a flag
    value,   // one value; given twice is an error
    values,  // a value each time it is given, kept in order
};

// One option. A short name may belong to two rows in two senses for different commands
// ("-h": --help without a command, --dereference for pack); such rows agree on whether it
// takes a value, so the line splits the same whatever the command.
struct OptionRow {
    const char* shortName; // "-q", or null
    const char* longName;  // "--force", or null; the option's name in CommandLine if given
    Takes takes;
    const char* commands; // the commands it belongs to, by name, space-separated; "" for the
                          // line without a command ("pbo -h")
};

struct CommandLine {
    std::string command;                                     // "" when none is given
    std::vector<std::string> operands;                       // those after the command
    std::map<std::string, std::vector<std::string>> options; // name -> values ("" for a flag)
    std::string error;                                       // empty when the line parsed

    bool Has(const std::string& name) const { return options.contains(name); }
    // The value of an option given once.
    const std::string& Value(const std::string& name) const { return options.at(name).back(); }
    // Each value of an option, in order; none when it is not given.
    const std::vector<std::string>& Values(const std::string& name) const {
        static const std::vector<std::string> none;
        auto found = options.find(name);
        return found == options.end() ? none : found->second;
    }
};

// Splits the arguments after the program's name. The first operand is the command, which
// must be one of commands. Short options bundle ("-qv"); one that takes a value takes the
// rest of its argument ("-oX", "-qoX") or else the next one; a long option's value follows it
// as the next argument or after "=" ("--prefix=P"). "-" alone is an operand. Each option must
// belong to the command, under its long name where it has one.
CommandLine ParseCommandLine(std::span<const std::string> arguments,
                             std::span<const char* const> commands,
                             std::span<const OptionRow> known);

} // namespace cli
