// The command line: options anywhere among the operands, "--" ends them.
#pragma once

#include <map>
#include <span>
#include <string>
#include <vector>

namespace cli {

struct OptionSpec {
    const char* name; // "-q", "--prefix"
    bool takesValue;
    bool repeatable = false; // each value kept, in order, in CommandLine::repeated
};

struct CommandLine {
    std::vector<std::string> operands;
    std::map<std::string, std::string> options;               // name -> value ("" for a flag)
    std::string error;                                        // empty when the line parsed
    std::map<std::string, std::vector<std::string>> repeated; // a repeatable option's values

    bool Has(const std::string& name) const { return options.contains(name); }
    const std::string& Value(const std::string& name) const { return options.at(name); }
    std::vector<std::string> Values(const std::string& name) const {
        return repeated.contains(name) ? repeated.at(name) : std::vector<std::string>();
    }
};

// Splits the arguments after the command. A value follows its option as the next argument,
// or after "=" for a long option ("--prefix=P") and directly for a short one ("-oX"). "-"
// alone is an operand; an option given twice is an error unless it is repeatable.
CommandLine ParseCommandLine(std::span<const std::string> arguments,
                             std::span<const OptionSpec> known);

} // namespace cli
