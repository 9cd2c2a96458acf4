/*
 * Instantiates the DecodeBlock template for both kinds of input, a span held in memory and an
 * InputRefill source.
 */
#include "pbo/core/decode_block.h"

namespace pbo {

template DecodeResult DecodeBlock(std::span<const uint8_t>, uint32_t, std::vector<uint8_t>&,
                                  int64_t, ProgressHook);
template DecodeResult DecodeBlock(InputRefill, size_t, uint32_t, std::vector<uint8_t>&, int64_t,
                                  ProgressHook);

} // namespace pbo
