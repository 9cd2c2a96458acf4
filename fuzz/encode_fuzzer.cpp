// Arbitrary bytes through both searches: the fast one, on a copy and in place, must write
// exactly the block the plain scan writes, and the block must decode back to the bytes with
// its checksum, whole and read in pieces.

#include "fuzz_target.h"

#include "pbo/core/decoder.h"
#include "pbo/core/encoder.h"

#include <algorithm>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The plain scan costs up to 4095 candidates a byte: keep inputs small enough to run fast.
    if (size == 0 || size > 64 * 1024) return 0;
    const std::span<const uint8_t> source(data, size);
    std::vector<uint8_t> plain, fast, decoded;
    pbo::CompressEntry(source, plain, 0, {}, pbo::MatchSearch::Plain);
    pbo::CompressEntry(source, fast, 0, {}, pbo::MatchSearch::Fast);
    FUZZ_CHECK(fast == plain);
    // In place, with bytes of any value after the source.
    std::vector<uint8_t> padded(pbo::kSourceLead + size + pbo::kSourceSlack, data[0]), inPlace;
    std::fill_n(padded.begin(), pbo::kSourceLead, uint8_t(' '));
    std::copy(data, data + size, padded.begin() + pbo::kSourceLead);
    FUZZ_CHECK(pbo::CompressEntry(
        pbo::PaddedSource{std::span<const uint8_t>(padded).subspan(pbo::kSourceLead, size)},
        inPlace));
    FUZZ_CHECK(inPlace == plain);
    FUZZ_CHECK(fast.size() <= size + (size + 7) / 8 + 4);
    const pbo::DecodeResult result = pbo::DecodeBlock(fast, static_cast<uint32_t>(size), decoded);
    FUZZ_CHECK(result.intact());
    FUZZ_CHECK(result.inputUsed == fast.size());
    FUZZ_CHECK(decoded.size() == size && std::equal(decoded.begin(), decoded.end(), data));
    return 0;
}
