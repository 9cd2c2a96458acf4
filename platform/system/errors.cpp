// The calling thread's last error, and how system errors map onto it.
#include "internal.h"

#include <cerrno>

namespace {
// One value per thread, so a failure in one thread never overwrites the code another is about to
// read.
thread_local DWORD lastError = ERROR_SUCCESS;
}

DWORD WINAPI GetLastError(void) {
    return lastError;
}

void WINAPI SetLastError(DWORD code) {
    lastError = code;
}

namespace sys {

DWORD ErrorFromErrno(int error) {
    switch (error) {
    case 0:
        return ERROR_SUCCESS;
    // Callers holding a path, such as Inspect and SetPathError, first test the parent folder and
    // report ERROR_PATH_NOT_FOUND themselves.
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    // Opening a symbolic link with O_NOFOLLOW ends here too.
    case ELOOP:
        return ERROR_ACCESS_DENIED;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EBUSY:
    case ETXTBSY:
        return ERROR_SHARING_VIOLATION;
    // Create reports ERROR_FILE_EXISTS itself instead.
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return ERROR_DISK_FULL;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case EXDEV:
        return ERROR_NOT_SAME_DEVICE;
    // Suits writes and flushes; ReadFile sets ERROR_READ_FAULT without coming here.
    case EIO:
        return ERROR_WRITE_FAULT;
    default:
        return ERROR_INVALID_PARAMETER;
    }
}

// Takes the error by value: save errno before any cleanup call that may change it.
void SetErrorFromErrno(int error) {
    SetLastError(ErrorFromErrno(error));
}

} // namespace sys
