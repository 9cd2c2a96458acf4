// velkor.dll, loaded the way any host loads it: from the tool's own folder (the build tree),
// else from the library folder of an installation beside the tool's bin folder.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "pbo/velkor.h"

namespace cli {

// What every hook of a call is handed: the folder -v names entries under (null without -v),
// whether those names go to standard error, the paths said under another name, and the state
// of the hooks the caller sets in the request itself (the pack's leftOut): the request's own
// context.
struct CallContext {
    const std::string* namedUnder;
    bool namesOnError;
    const std::map<std::string, std::string>* names;
    void* caller;
};

class Library {
  public:
    // The library, or nothing after saying why it could not be loaded.
    static std::optional<Library> Load();

    Library(Library&& other) noexcept
        : handle_(other.handle_), path_(std::move(other.path_)), names_(std::move(other.names_)) {
        other.handle_ = nullptr;
    }
    Library& operator=(Library&&) = delete;
    Library(const Library&) = delete;
    ~Library();

    // The fifth export with a request whose size, failure and progress hooks are set here:
    // its result, or nothing after saying it is missing. With `namedUnder` (-v), each entry
    // written is named under that folder on standard output as it is written.
    // With `namesOnError` they go to standard error (standard output carries an archive).
    // The hooks get a CallContext, whose `caller` is the request's own context.
    std::optional<bool> Run(VelkorRequest request, const std::string* namedUnder = nullptr,
                            bool namesOnError = false) const;
    // The information text with its CR LF pairs as line feeds; empty after saying it is missing.
    std::string Info() const;

    // A failure on path is said with shown in its place: a file of the tool's own is named
    // as the user named what it holds ("-").
    void NameAs(const std::string& path, const std::string& shown);

  private:
    Library(void* handle, std::string path) : handle_(handle), path_(std::move(path)) {}
    void* Find(const char* name) const;

    void* handle_;
    std::string path_;
    std::map<std::string, std::string> names_;
};

} // namespace cli
