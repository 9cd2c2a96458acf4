/*
 * Puts a failure into words: the text of its box, whether its problem is a system call's, and the
 * reason for an error code.
 */
#include "failure.h"

#include "win32/kernel.h"

namespace pbo {

std::string BoxTextOf(const Failure& failure) {
    return failure.problem + ": \r\n" + failure.path + "\r\n" + failure.lastLine;
}

// Compares the whole text, so a problem with a name added after it matches none of these.
bool IsSystemProblem(const std::string& problem) {
    for (const char* text :
         {texts::kCannotReadFile, texts::kCannotWriteFile, texts::kCannotCreateFile,
          texts::kCannotCreateFolder, texts::kCannotMakeBackup})
        if (problem == text) return true;
    return false;
}

// The texts are literals, so the pointer stays valid and needs no freeing.
const char* ReasonText(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
        return "No such file or directory";
    case ERROR_PATH_NOT_FOUND:
        return "A folder on the path is missing";
    case ERROR_TOO_MANY_OPEN_FILES:
        return "Too many open files";
    case ERROR_ACCESS_DENIED:
        return "Permission denied";
    case ERROR_NOT_ENOUGH_MEMORY:
        return "Not enough memory";
    case ERROR_SHARING_VIOLATION:
        return "The file is in use";
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
        return "File exists";
    case ERROR_DISK_FULL:
        return "No space left on device";
    case ERROR_FILENAME_EXCED_RANGE:
        return "File name too long";
    case ERROR_DIR_NOT_EMPTY:
        return "Directory not empty";
    case ERROR_NOT_SAME_DEVICE:
        return "Not on the same device";
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
        return "Input/output error";
    // Also reached for ERROR_SUCCESS, so a caller must be ready for null before using the result
    // as a string.
    default:
        return nullptr;
    }
}

} // namespace pbo
