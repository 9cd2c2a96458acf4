#pragma once
// Small helpers shared by the codec tests.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pbo::test {

inline std::vector<uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// "03 61 62" -> {0x03, 0x61, 0x62}
inline std::vector<uint8_t> Hex(std::string_view hex) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size();) {
        if (hex[i] == ' ') {
            ++i;
            continue;
        }
        out.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
        i += 2;
    }
    return out;
}

// One item of a compressed stream: a literal (distance 0) or a back-reference.
struct Item {
    int distance = 0;
    int length = 1;
    bool operator==(const Item&) const = default;
};

// The items of a well-formed stream that decodes to `size` bytes.
inline std::vector<Item> ItemsOf(const std::vector<uint8_t>& block, size_t size) {
    std::vector<Item> items;
    size_t at = 0, produced = 0;
    while (produced < size && at < block.size()) {
        const unsigned flags = block[at++];
        for (int bit = 0; bit < 8 && produced < size; ++bit) {
            if (flags >> bit & 1) {
                items.push_back({0, 1});
                ++at;
                ++produced;
            } else {
                const int distance = block[at] | (block[at + 1] >> 4) << 8;
                const int length = (block[at + 1] & 0x0F) + 3;
                items.push_back({distance, length});
                at += 2;
                produced += static_cast<size_t>(length);
            }
        }
    }
    return items;
}

// A deterministic generator, so every run tests the same inputs.
struct Lcg {
    uint64_t state;
    uint32_t Next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state >> 33);
    }
    uint8_t Below(unsigned n) { return static_cast<uint8_t>(Next() % n); }
};

// Bytes in which no three in a row occur twice and no byte is a space (or one of `avoid`):
// the encoder finds no back-reference anywhere in them.
inline std::vector<uint8_t> WithoutRepeats(size_t size, uint64_t seed,
                                           std::string_view avoid = {}) {
    std::vector<uint8_t> out;
    std::vector<bool> seen(1 << 24);
    Lcg lcg{seed};
    while (out.size() < size) {
        const uint8_t b = static_cast<uint8_t>(lcg.Below(255) + 1);
        if (b == ' ' || avoid.find(static_cast<char>(b)) != std::string_view::npos) continue;
        if (out.size() >= 2) {
            const size_t key = size_t{out[out.size() - 2]} << 16 | size_t{out.back()} << 8 | b;
            if (seen[key]) continue;
            seen[key] = true;
        }
        out.push_back(b);
    }
    return out;
}

} // namespace pbo::test
