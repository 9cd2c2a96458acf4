#include "pbo/core/checksum.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pbo {

uint32_t StreamByteSum(std::span<const uint8_t> bytes) {
    const uint8_t* b = bytes.data();
    size_t left = bytes.size();
    uint32_t sum = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time: psadbw against zero adds each half into a 64-bit lane.
    __m128i lanes = _mm_setzero_si128();
    for (; left >= 16; b += 16, left -= 16)
        lanes =
            _mm_add_epi64(lanes, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b)),
                                              _mm_setzero_si128()));
    uint64_t halves[2];
    std::memcpy(halves, &lanes, sizeof halves);
    sum = static_cast<uint32_t>(halves[0] + halves[1]);
#else
    // Eight bytes at a time: the even and odd bytes of a word are added into four 16-bit
    // lanes each, which cannot overflow within a run of 128 words.
    constexpr uint64_t kLow = 0x00FF00FF00FF00FFull;
    while (left >= 8) {
        const size_t words = std::min<size_t>(left / 8, 128);
        uint64_t lanes = 0;
        for (size_t i = 0; i < words; ++i) {
            uint64_t w;
            std::memcpy(&w, b + 8 * i, 8);
            lanes += (w & kLow) + ((w >> 8) & kLow);
        }
        for (int shift = 0; shift < 64; shift += 16)
            sum += static_cast<uint32_t>((lanes >> shift) & 0xFFFF);
        b += 8 * words;
        left -= 8 * words;
    }
#endif
    // Unsigned arithmetic wraps modulo 2^32, as the format asks.
    for (; left > 0; --left)
        sum += *b++;
    return sum;
}

} // namespace pbo
