// How a program hands its embedded resources to the layer (FindResourceA and friends).
// The build generates one table per program from the list in resources/.
#pragma once

#include <stddef.h>

namespace platform {

struct EmbeddedResource {
    const char* type; // a type name such as "RCDATA1", or "#5" for a numbered type
    const char* name; // a resource name such as "PATCH1", or "#104" for a numbered one
    const unsigned char* data;
    size_t size;
};

// Makes the table the program module's resources; later calls add to what is there.
// The table must live as long as the program.
void RegisterProgramResources(const EmbeddedResource* table, size_t count);

} // namespace platform
