// The trailing hash of archives that carry header texts: SHA-1, from the system's crypto
// library (nettle on Linux: sha1_nettle.cpp; CNG on Windows: sha1_bcrypt.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace pbo {

using Sha1Digest = std::array<uint8_t, 20>;

// Hashes bytes fed in pieces.
class Sha1 {
  public:
    Sha1();
    ~Sha1();
    Sha1(const Sha1&) = delete;
    Sha1& operator=(const Sha1&) = delete;
    void Update(std::span<const uint8_t> bytes);
    Sha1Digest Finish();

    struct State;

  private:
    std::unique_ptr<State> state_;
};

inline Sha1Digest Sha1Of(std::span<const uint8_t> bytes) {
    Sha1 hash;
    hash.Update(bytes);
    return hash.Finish();
}

} // namespace pbo
