// SHA-1 through the system's CNG provider. The provider is opened once for the process;
// each hash object is a handle of its own, so hashes on several threads do not meet.
#include <windows.h>

#include <bcrypt.h>

#include <new>
#include <stdexcept>

#include "pbo/core/sha1.h"

namespace pbo {
namespace {

BCRYPT_ALG_HANDLE Provider() {
    static const BCRYPT_ALG_HANDLE provider = [] {
        BCRYPT_ALG_HANDLE opened = nullptr;
        if (BCryptOpenAlgorithmProvider(&opened, BCRYPT_SHA1_ALGORITHM, nullptr, 0) < 0)
            return BCRYPT_ALG_HANDLE(nullptr);
        return opened;
    }();
    if (provider == nullptr) throw std::runtime_error("the system offers no SHA-1");
    return provider;
}

} // namespace

struct Sha1::State {
    BCRYPT_HASH_HANDLE hash = nullptr;
    ~State() {
        if (hash != nullptr) BCryptDestroyHash(hash);
    }
};

Sha1::Sha1() : state_(std::make_unique<State>()) {
    if (BCryptCreateHash(Provider(), &state_->hash, nullptr, 0, nullptr, 0, 0) < 0)
        throw std::bad_alloc();
}

Sha1::~Sha1() = default;

void Sha1::Update(std::span<const uint8_t> bytes) {
    // CNG takes at most 4 GiB - 1 per call.
    constexpr std::size_t kMaxPiece = 0x80000000u;
    while (!bytes.empty()) {
        const std::size_t piece = bytes.size() < kMaxPiece ? bytes.size() : kMaxPiece;
        BCryptHashData(state_->hash, const_cast<PUCHAR>(bytes.data()), ULONG(piece), 0);
        bytes = bytes.subspan(piece);
    }
}

Sha1Digest Sha1::Finish() {
    Sha1Digest digest{};
    BCryptFinishHash(state_->hash, digest.data(), ULONG(digest.size()), 0);
    return digest;
}

} // namespace pbo
