// The trailing hash of archives that carry header texts: SHA-1, computed by nettle.
#pragma once

#include <nettle/sha1.h>

#include <array>
#include <cstdint>
#include <span>

namespace pbo {

using Sha1Digest = std::array<uint8_t, SHA1_DIGEST_SIZE>;

// Hashes bytes fed in pieces.
class Sha1 {
  public:
    Sha1() { sha1_init(&context_); }
    void Update(std::span<const uint8_t> bytes) {
        sha1_update(&context_, bytes.size(), bytes.data());
    }
    Sha1Digest Finish() {
        Sha1Digest digest{};
        sha1_digest(&context_, digest.size(), digest.data());
        return digest;
    }

  private:
    sha1_ctx context_;
};

inline Sha1Digest Sha1Of(std::span<const uint8_t> bytes) {
    Sha1 hash;
    hash.Update(bytes);
    return hash.Finish();
}

} // namespace pbo
