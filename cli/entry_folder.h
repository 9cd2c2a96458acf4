// The folder the chosen entries of an archive are written into, held open so that no write
// goes through a link: one file per system (entry_folder_posix.cpp, entry_folder_windows.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "pbo/core/entry_table.h"

namespace cli {

enum class Written { yes, leftOut, failed };

class EntryFolder {
  public:
    // The output folder, made with its parents, for the entries of the archive at archive;
    // nothing after saying why it cannot be had (it is a link, or cannot be made or opened).
    static std::unique_ptr<EntryFolder> Open(const std::string& output, const std::string& archive);
    ~EntryFolder();
    EntryFolder(const EntryFolder&) = delete;
    EntryFolder& operator=(const EntryFolder&) = delete;

    // Writes one entry below the folder with its stored time, never through a link. A link
    // in its way, or the archive itself at its place, leaves it out with the reason in
    // *leftOut; a failure is said.
    Written Write(const pbo::PboEntry& entry, std::span<const uint8_t> data, std::string* leftOut);

    struct State;

  private:
    explicit EntryFolder(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace cli
