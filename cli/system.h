// What the tool asks of the system it runs on, one file per system: system_posix.cpp and
// system_windows.cpp. Paths are the system's own spelling.
#pragma once

#include <ctime>
#include <string>

namespace cli::sys {

// The characters that separate a path's folders: "/", and on Windows "\\" too.
extern const char kSeparators[];
inline bool IsSeparator(char c) {
    for (const char* s = kSeparators; *s; ++s)
        if (c == *s) return true;
    return false;
}

// True for a drive's name ("C:"), which is there without being made; never on POSIX.
bool IsDrive(const std::string& path);

// The folder of the running program, "." when it cannot be told.
std::string ProgramFolder();

// True when standard error is a terminal the progress line can be drawn on.
bool StandardErrorIsTerminal();

// True when standard input is a terminal, which gives no archive's bytes.
bool StandardInputIsTerminal();

// True when standard output is a terminal, where its lines share the screen with the line,
// and which takes no archive's bytes.
bool StandardOutputIsTerminal();

// The width of the terminal on standard error in columns; 80 when it cannot be told.
int TerminalColumns();

// Makes one folder only its owner may enter: 0, or -1 with errno set.
int MakePrivateFolder(const std::string& path);

// Standard output takes bytes as they are (the entries' data of "cat"), and standard input
// gives them as they are (an archive read from "-").
void UseBinaryOutput();
void UseBinaryInput();

// A descriptor open for reading the file at path, without waiting for a writer should it be
// a pipe; -1 with errno set on a failure.
int OpenForReading(const std::string& path);

// Makes one folder: 0, or -1 with errno set.
int MakeFolder(const std::string& path);

// What stands at a path, its last name not followed.
enum class Kind { missing, folder, link, other };
Kind KindAt(const std::string& path);

// The calendar fields of a time in UTC; false when it has none.
bool UtcFields(std::time_t seconds, std::tm* fields);

// The system's text for the last failure of one of its calls.
std::string LastErrorText();

// A loaded library: its handle, or null with the system's reason in *error.
void* OpenLibrary(const std::string& path, std::string* error);
void* FindInLibrary(void* library, const char* name);
void CloseLibrary(void* library);

} // namespace cli::sys
