/*
 * Judges stored names by string tests alone, splitting them at "\" where single levels matter; the
 * reasons handed back are static texts, so no caller frees them.
 */
#include "pbo/core/stored_names.h"

#include <algorithm>

#include "pbo/core/header_files.h"

namespace pbo {
namespace {

// Why an entry is left out, as the unpack's box and the tool show it after the name.
constexpr char kNameLeadsOut[] = "its name leads out of the folder";
constexpr char kNameOfHeaderFile[] = "its name is kept for the header texts";
constexpr char kNameGivesNoFile[] = "its name gives no file name";

} // namespace

std::vector<std::string> Levels(const std::string& name) {
    // Starting with one empty level keeps back() valid: "a\\b" gives "a", "", "b", and "a\" ends
    // in an empty level.
    std::vector<std::string> levels(1);
    for (char c : name) {
        if (c == '\\')
            levels.emplace_back();
        else
            levels.back() += c;
    }
    return levels;
}

bool LeadsOut(const std::string& name) {
    // An empty name counts as leading out too, which also keeps front() off an empty string.
    if (name.empty() || name.front() == '\\' || name.find(':') != std::string::npos) return true;
    std::vector<std::string> levels = Levels(name);
    // Only a whole level counts: "a\..\b" matches, "a..b" does not.
    return std::find(levels.begin(), levels.end(), "..") != levels.end();
}

const char* LeftOutReason(const std::string& name) {
    if (LeadsOut(name)) return kNameLeadsOut;
    if (IsHeaderFileName(name)) return kNameOfHeaderFile;
    return nullptr;
}

const char* NoFileNameReason(const std::string& name) {
    std::string last = Levels(name).back();
    return last.empty() || last == "." ? kNameGivesNoFile : nullptr;
}

} // namespace pbo
