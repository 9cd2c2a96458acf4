// The program's resources as files and texts: writing a resource to disk and reading one
// into a text.
#pragma once

#include <string>

#include "win32.h"

// Writes the program's resource (type, name) to path, creating the missing folders of the
// path first and replacing any file there. False when the resource is missing or a folder
// or the file cannot be made or written.
bool ResourceToFile(LPCSTR type, LPCSTR name, LPCSTR path);

// The bytes of the resource (name, type) of module, unchanged; a null module is the program
// itself. The empty text when the resource cannot be found or loaded.
std::string ResourceToString(HMODULE module, LPCSTR name, LPCSTR type);
