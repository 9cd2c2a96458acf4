#include "library.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "folders.h"
#include "progress_line.h"
#include "system.h"
#include "text.h"

#ifndef PBO_LIBRARY_FROM_BIN
#define PBO_LIBRARY_FROM_BIN "../lib/brannock"
#endif

namespace cli {
namespace {

// The library's words for what failed, in the tool's: lower case, "cannot", "does not exist".
std::string ToolWords(std::string problem) {
    for (auto [from, to] : {std::pair<const char*, const char*>{"Cann't", "cannot"},
                            {"does not exists", "does not exist"}}) {
        std::size_t at = problem.find(from);
        if (at != std::string::npos) problem.replace(at, std::strlen(from), to);
    }
    if (!problem.empty() && problem[0] >= 'A' && problem[0] <= 'Z') problem[0] += 'a' - 'A';
    return problem;
}

// The failure that ended a call, said once in the tool's words: what failed and the path
// with the system's separators, the system's reason after a failed system call, and the
// box's own last line where it says more than that the call ended.
// The format's limits are said as limits: the library's texts for them, as its boxes give them.
constexpr char kFileTooLarge[] = "File is too large to pack";
constexpr char kAtMostEntries[] = "An archive holds at most 9999 entries.";

void SayFailure(void* context, const VelkorFailure* failure) {
    const auto& names = *static_cast<const CallContext*>(context)->names;
    std::string path = SystemPath(failure->path ? failure->path : "");
    if (auto shown = names.find(path); shown != names.end()) path = shown->second;
    std::string problem = failure->problem ? failure->problem : "";
    std::string words = ToolWords(problem);
    std::string line =
        failure->reason ? words + " " + path + ": " + failure->reason : path + ": " + words;
    const char* lastLine = failure->lastLine ? failure->lastLine : "";
    if (problem == kFileTooLarge)
        line += ": 2 GiB per file is the format's limit";
    else if (std::strcmp(lastLine, kAtMostEntries) == 0)
        line += ": 9,999 entries per archive is the format's limit";
    else if (*lastLine && std::strcmp(lastLine, "Process abortred.") != 0)
        line += std::string(" (") + lastLine + ")";
    Say(line);
}

// A progress note on the line; with a folder to name entries under (-v), each entry written
// as a line on standard output (or error), as it is written.
void ShowNote(void* context, const VelkorProgress* note) {
    const std::string entry = note->entry ? SystemPath(note->entry) : "";
    const CallContext& hooks = *static_cast<const CallContext*>(context);
    if (note->written && hooks.namedUnder != nullptr) {
        const std::string line = Printable(JoinPath(*hooks.namedUnder, entry));
        if (hooks.namesOnError) {
            ClearProgress();
            std::fprintf(stderr, "%s\n", line.c_str());
        } else {
            PrintLine(line);
        }
    }
    ShowProgress(note->done, note->total, Printable(entry));
}

} // namespace

std::optional<Library> Library::Load() {
    std::string folder = sys::ProgramFolder();
    std::string candidates[] = {folder + "/velkor.dll",
                                folder + "/" PBO_LIBRARY_FROM_BIN "/velkor.dll"};
    std::string firstError;
    for (const std::string& path : candidates) {
        std::string error;
        if (void* handle = sys::OpenLibrary(path, &error)) return Library(handle, path);
        if (firstError.empty()) firstError = error;
    }
    Say(firstError.empty() ? "cannot find velkor.dll in " + candidates[0] + " or " + candidates[1]
                           : "cannot load velkor.dll: " + firstError);
    return std::nullopt;
}

Library::~Library() {
    if (handle_ != nullptr) sys::CloseLibrary(handle_);
}

void* Library::Find(const char* name) const {
    void* symbol = sys::FindInLibrary(handle_, name);
    if (symbol == nullptr) Say(path_ + " has no " + name);
    return symbol;
}

std::optional<bool> Library::Run(VelkorRequest request, const std::string* namedUnder,
                                 bool namesOnError) const {
    auto run = reinterpret_cast<PboRunExport>(Find(VELKOR_RUN));
    if (run == nullptr) return std::nullopt;
    request.size = sizeof request;
    request.failed = &SayFailure;
    request.progress = &ShowNote;
    // Handed back to the hooks, which only read it.
    CallContext hooks{namedUnder, namesOnError, &names_, request.context};
    request.context = &hooks;
    BOOLEAN result = run(&request);
    FinishProgress();
    return (result & 0xFF) != 0;
}

void Library::NameAs(const std::string& path, const std::string& shown) {
    names_[SystemPath(path)] = shown;
}

std::string Library::Info() const {
    auto info = reinterpret_cast<PboInfoExport>(Find(VELKOR_INFO));
    if (info == nullptr) return {};
    std::string text;
    for (const char* p = info(); *p; ++p)
        if (*p != '\r') text += *p;
    return text;
}

} // namespace cli
