#pragma once
// The checksum of a compressed entry: the byte sum of its unpacked data.

#include <cstdint>
#include <span>

namespace pbo {

// The sum of every byte (0 to 255) of `bytes`, modulo 2^32. An empty span sums to 0.
uint32_t StreamByteSum(std::span<const uint8_t> bytes);

} // namespace pbo
