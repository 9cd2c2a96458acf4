/*
 * Maps a virtual key to its control character; Ctrl with a letter counts from 1, so Ctrl+C gives
 * 3.
 */
#include "backend/keys.h"

namespace platform::backend {

BYTE ControlCharacter(UINT vk, bool control) {
    switch (vk) {
    case VK_RETURN:
        return '\r';
    case VK_ESCAPE:
        return 0x1B;
    case VK_BACK:
        return 0x08;
    case VK_TAB:
        return '\t';
    default:
        if (control && vk >= 'A' && vk <= 'Z') return BYTE(vk - 'A' + 1);
        return 0;
    }
}

} // namespace platform::backend
