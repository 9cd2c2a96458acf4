#include "pbo/core/checksum.h"

namespace pbo {

uint32_t StreamByteSum(std::span<const uint8_t> bytes) {
    // Unsigned arithmetic wraps modulo 2^32, as the format asks; the loop vectorises.
    uint32_t sum = 0;
    for (uint8_t b : bytes)
        sum += b;
    return sum;
}

} // namespace pbo
