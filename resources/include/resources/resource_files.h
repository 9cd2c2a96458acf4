// The program's resources as files and texts: writing a resource to disk and reading one
// into a text.
#pragma once

#include <string>

#include "win32.h"

namespace resources {

// Writes the program's resource (type, name) to folder + "\" + file, file being a path
// relative to folder, creating the missing folders first and replacing any file there: the
// new file is written beside it under a temporary name and renamed over it, so the name never
// holds a part of it, and a program that has the old file open or loaded keeps it whole.
// folder is the caller's and is taken as it is (made with its missing parents if need be);
// below it no link is followed: a link standing at the file or at one of the folders between
// folder and the file fails the call, so nothing lands outside folder. False when the
// resource is missing or a folder or the file cannot be made or written.
bool ResourceToFile(LPCSTR type, LPCSTR name, LPCSTR folder, LPCSTR file);

// The bytes of the resource (name, type) of module, unchanged; a null module is the program
// itself. The empty text when the resource cannot be found or loaded.
std::string ResourceToString(HMODULE module, LPCSTR name, LPCSTR type);

} // namespace resources
