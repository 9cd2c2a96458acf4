// The system's declarations; see ../win32.h.
#pragma once

#include "win32.h"
