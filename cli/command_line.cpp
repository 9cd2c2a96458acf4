/*
 * Splits the arguments in two passes. The first walks them left to right and sorts them into
 * command, operands and options as written; for an option it needs only to know whether a value
 * follows, which FindAny tells. The second, once the command is known, has FindFor pick the row
 * meant for that command and files the values under that row's name. The order matters because an
 * option may stand before its command. The first error ends the work, and the line is returned
 * with error set.
 */
#include "command_line.h"

#include <algorithm>

namespace cli {
namespace {

// An option as written, before the command tells which of its rows it is.
struct Written {
    std::string name; // "-q", "--force"
    std::string value;
};

bool Named(const char* name, const std::string& written) {
    return name != nullptr && written == name;
}

// The first row with the name will do: rows that share a name agree on whether a value follows,
// and nothing else of the row is used before the command is known.
const OptionRow* FindAny(std::span<const OptionRow> known, const std::string& name) {
    for (const OptionRow& option : known)
        if (Named(option.shortName, name) || Named(option.longName, name)) return &option;
    return nullptr;
}

// True when the space-separated list holds the command; "" holds only the line without one.
bool Belongs(const char* commands, const std::string& command) {
    std::string list = commands;
    // An empty command has to be settled here: find("") matches without advancing, so the loop
    // below would not end.
    if (command.empty()) return list.empty();
    std::size_t at = 0;
    while ((at = list.find(command, at)) != std::string::npos) {
        std::size_t end = at + command.size();
        // Only a whole word counts. In "unpack pack" the command "pack" is first found at 2, after
        // an "n", and passed over; the find at 7 follows a blank and ends the list, so it holds.
        if ((at == 0 || list[at - 1] == ' ') && (end == list.size() || list[end] == ' '))
            return true;
        at = end;
    }
    return false;
}

const OptionRow* FindFor(std::span<const OptionRow> known, const std::string& name,
                         const std::string& command) {
    for (const OptionRow& option : known)
        if ((Named(option.shortName, name) || Named(option.longName, name)) &&
            Belongs(option.commands, command))
            return &option;
    return nullptr;
}

} // namespace

CommandLine ParseCommandLine(std::span<const std::string> arguments,
                             std::span<const char* const> commands,
                             std::span<const OptionRow> known) {
    CommandLine line;
    std::vector<Written> written;
    bool haveCommand = false;
    bool optionsEnded = false;
    // Returns a copy of the line as far as it was filled, so a caller must look at error before
    // the other fields.
    auto fail = [&](std::string error) {
        line.error = std::move(error);
        return line;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // "-" and the empty argument are too short to be options. After "--" everything lands
        // here, so "--" before the command still leaves the next argument to be the command.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            if (haveCommand) {
                line.operands.push_back(argument);
                continue;
            }
            if (std::find(commands.begin(), commands.end(), argument) == commands.end())
                return fail("unknown command: " + argument);
            line.command = argument;
            haveCommand = true;
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument.starts_with("--")) {
            // The first "=" splits: "--prefix=P=Q" is "--prefix" with the value "P=Q". Without
            // one, equals is npos and substr gives the whole argument.
            std::size_t equals = argument.find('=');
            std::string name = argument.substr(0, equals);
            const OptionRow* option = FindAny(known, name);
            if (option == nullptr) return fail("unknown option " + name);
            if (equals != std::string::npos) {
                if (option->takes == Takes::nothing)
                    return fail("option " + name + " takes no value");
                written.push_back({name, argument.substr(equals + 1)});
            } else if (option->takes != Takes::nothing) {
                if (i + 1 == arguments.size()) return fail("option " + name + " needs a value");
                // The next argument is taken whatever it looks like, even with a "-" in front, and
                // ++i keeps the outer loop from reading it again.
                written.push_back({name, arguments[++i]});
            } else {
                written.push_back({name, ""});
            }
            continue;
        }
        // Short options, one letter after another; one that takes a value ends the bundle.
        for (std::size_t k = 1; k < argument.size(); ++k) {
            std::string name = std::string("-") + argument[k];
            const OptionRow* option = FindAny(known, name);
            if (option == nullptr) return fail("unknown option " + name);
            if (option->takes == Takes::nothing) {
                written.push_back({name, ""});
                continue;
            }
            if (k + 1 < argument.size()) {
                // In "-qoX", with q a flag and o taking a value, k is 2 at the "o" and the value
                // is "X"; in "-qo" nothing is left and the next argument is taken.
                written.push_back({name, argument.substr(k + 1)});
            } else {
                if (i + 1 == arguments.size()) return fail("option " + name + " needs a value");
                written.push_back({name, arguments[++i]});
            }
            break;
        }
    }
    for (const Written& option : written) {
        const OptionRow* row = FindFor(known, option.name, line.command);
        if (row == nullptr)
            return fail(line.command.empty()
                            ? "option " + option.name + " needs a command"
                            : "option " + option.name + " is not one of " + line.command + "'s");
        // One key for both spellings, so a short and a long form of the same option count together
        // in the check below.
        std::string name = row->longName != nullptr ? row->longName : row->shortName;
        std::vector<std::string>& values = line.options[name];
        // A flag stores "" as its value, so the list is no longer empty and a repeated flag is
        // refused as well.
        if (!values.empty() && row->takes != Takes::values)
            return fail("option " + name + " given twice");
        values.push_back(option.value);
    }
    return line;
}

} // namespace cli
