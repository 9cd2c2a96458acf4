// The Win32 subset this program is written against, implemented by platform/.
#pragma once

#include "win32/comdlg.h"
#include "win32/commctrl.h"
#include "win32/gdi.h"
#include "win32/kernel.h"
#include "win32/shell.h"
#include "win32/types.h"
#include "win32/user.h"
