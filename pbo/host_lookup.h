// Where the library finds the host's window functions: one file per target system.
#pragma once

namespace pbo {

// The function the process offers under name, or null when it offers none.
void* FindHostFunction(const char* name);

} // namespace pbo
