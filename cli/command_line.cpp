#include "command_line.h"

#include <algorithm>

namespace cli {
namespace {

const OptionSpec* Find(std::span<const OptionSpec> known, const std::string& name) {
    auto found = std::find_if(known.begin(), known.end(),
                              [&](const OptionSpec& option) { return name == option.name; });
    return found == known.end() ? nullptr : &*found;
}

} // namespace

CommandLine ParseCommandLine(std::span<const std::string> arguments,
                             std::span<const OptionSpec> known) {
    CommandLine line;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            line.operands.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = argument;
        std::string value;
        bool attached = false;
        if (argument.starts_with("--")) {
            std::size_t equals = argument.find('=');
            if (equals != std::string::npos) {
                name = argument.substr(0, equals);
                value = argument.substr(equals + 1);
                attached = true;
            }
        } else if (argument.size() > 2) {
            name = argument.substr(0, 2);
            value = argument.substr(2);
            attached = true;
        }
        const OptionSpec* option = Find(known, name);
        if (option == nullptr) {
            line.error =
                "unknown option " + (attached && !name.starts_with("--") ? argument : name);
            return line;
        }
        if (line.options.contains(name) && !option->repeatable) {
            line.error = "option " + name + " given twice";
            return line;
        }
        if (option->takesValue && !attached) {
            if (i + 1 == arguments.size()) {
                line.error = "option " + name + " needs a value";
                return line;
            }
            value = arguments[++i];
        } else if (!option->takesValue && attached) {
            line.error = "option " + name + " takes no value";
            return line;
        }
        line.options[name] = value;
        if (option->repeatable) line.repeated[name].push_back(value);
    }
    return line;
}

} // namespace cli
