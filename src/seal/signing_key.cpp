#include "signing_key.h"

#include <sodium.h>

#include <stdexcept>

namespace {

void StartSodium() {
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium could not start");
    }
}

} // namespace

TSigningKey::TSigningKey() {
    StartSodium();
    crypto_sign_keypair(public_.data(), secret_.data());
}

TSigningKey::TSigningKey(std::span<const std::uint8_t> seed) {
    StartSodium();
    if (seed.size() != crypto_sign_SEEDBYTES) {
        throw TSealMalformed("a key's seed is 32 bytes");
    }
    crypto_sign_seed_keypair(public_.data(), secret_.data(), seed.data());
}

TSigningKey::~TSigningKey() {
    sodium_memzero(secret_.data(), secret_.size());
}

TSignature TSigningKey::Sign(std::span<const std::uint8_t> message) const {
    TSignature signature{};
    crypto_sign_detached(signature.data(), nullptr, message.data(), message.size(), secret_.data());
    return signature;
}

bool Verifies(const TPublicKey& key, std::span<const std::uint8_t> message,
              const TSignature& signature) {
    StartSodium();
    return crypto_sign_verify_detached(signature.data(), message.data(), message.size(),
                                       key.data()) == 0;
}

TBytes RandomBytes(std::size_t count) {
    StartSodium();
    TBytes bytes(count);
    randombytes_buf(bytes.data(), bytes.size());
    return bytes;
}
