// "-" as an archive: standard input spooled to a file of the tool's own for the library,
// which unpacks from a path, and an archive the library wrote copied to standard output.
#pragma once

#include <string>

namespace cli {

// A file of the tool's own, by name, in a private folder of the system's temporary folder;
// the file and the folder are removed when it goes, and by an interrupt while it stands.
class ScratchFile {
  public:
    ScratchFile() = default;
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    ~ScratchFile();

    // Makes the folder for a file of this name; false after saying why it could not.
    bool Make(const std::string& name);
    const std::string& Path() const { return path_; }

  private:
    std::string folder_;
    std::string path_;
};

// Copies standard input whole to the file at path; false after saying why it could not,
// refusing a terminal.
bool SpoolStandardInput(const std::string& path);

// Copies the file at path whole to standard output; false after saying why it could not.
bool CopyToStandardOutput(const std::string& path);

} // namespace cli
