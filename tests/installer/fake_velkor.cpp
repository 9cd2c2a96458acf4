// A library that passes for velkor.dll but lacks "_PackPbo", and whose "_DecompressPbo"
// answers with a value whose low byte is 0 though higher bits are set.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) uint32_t
_DecompressPbo(void*, const char*, const char*, void*, void*) {
    return 0x100;
}
