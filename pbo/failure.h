// The one shape of a failure that ends a call: what failed, the path it failed on, the last
// line of its box and the system's error. Every step that ends a call gives one to
// ShowFailure (pbo/report.h), which shows it once: as the library's box to a host that did
// not ask for the value, or handed to the host that did.
#pragma once

#include <optional>
#include <string>

#include "texts.h"
#include "win32/types.h"

namespace pbo {

struct Failure {
    std::string problem; // a text of texts.h, with what it names after it where it ends in one
    std::string path;
    const char* lastLine = texts::kProcessAborted;
    // The system's error code; nothing takes the calling thread's last error when the problem
    // is one of a system call (reading, writing, creating, the backup), ERROR_SUCCESS none.
    std::optional<DWORD> systemError = std::nullopt;
};

// The box's text: the problem, ": ", then the path and the last line on lines of their own.
std::string BoxTextOf(const Failure& failure);

// Whether the problem is that of a system call, whose error says why.
bool IsSystemProblem(const std::string& problem);

// The system's words for an error code of the layer ("Permission denied"); null for none.
const char* ReasonText(DWORD error);

} // namespace pbo
