// SHA-1 through nettle.
#include <nettle/sha1.h>

#include "pbo/core/sha1.h"

namespace pbo {

// The public header spells the length as a plain 20; this ties it to nettle's own constant.
static_assert(SHA1_DIGEST_SIZE == Sha1Digest().size());

struct Sha1::State {
    sha1_ctx context;
};

Sha1::Sha1() : state_(std::make_unique<State>()) {
    sha1_init(&state_->context);
}

Sha1::~Sha1() = default;

void Sha1::Update(std::span<const uint8_t> bytes) {
    sha1_update(&state_->context, bytes.size(), bytes.data());
}

Sha1Digest Sha1::Finish() {
    Sha1Digest digest{};
    // nettle also resets the context here, so a later Update begins a new hash.
    sha1_digest(&state_->context, digest.size(), digest.data());
    return digest;
}

} // namespace pbo
