// On Windows the resources are the program file's own, compiled into it: nothing to register.
#include "resources/program_resources.h"

void RegisterBrannockResources() {}
