// A library that passes for velkor.dll but lacks the pack export, and whose unpack export
// answers with a value whose low byte is 0 though higher bits are set. The export takes its
// name from the library's header, so it is the one the installer looks up.
#include <cstdint>

#include "pbo/velkor.h"

extern "C" __attribute__((visibility("default")))
uint32_t WideUnpackResult(HWND, LPCSTR, LPCSTR, HWND, HWND) __asm__(VELKOR_DECOMPRESS);

uint32_t WideUnpackResult(HWND, LPCSTR, LPCSTR, HWND, HWND) {
    return 0x100;
}
