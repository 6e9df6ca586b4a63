#pragma once

#include "cbor_item.h"

#include <array>
#include <cstdint>
#include <span>

// An Ed25519 public key, and a signature made with its private key.
using TPublicKey = std::array<std::uint8_t, 32>;
using TSignature = std::array<std::uint8_t, 64>;

// An Ed25519 private key, held only here and wiped from memory with the object.
class TSigningKey {
  public:
    // A new key from the system's randomness.
    TSigningKey();
    // The key whose 32-byte seed is given.
    explicit TSigningKey(std::span<const std::uint8_t> seed);
    ~TSigningKey();
    TSigningKey(const TSigningKey&) = delete;
    TSigningKey& operator=(const TSigningKey&) = delete;

    const TPublicKey& Public() const { return public_; }
    // The seed, for the key's file; never to be shown or sent.
    std::span<const std::uint8_t> Seed() const { return {secret_.data(), 32}; }
    TSignature Sign(std::span<const std::uint8_t> message) const;

  private:
    std::array<std::uint8_t, 64> secret_{};
    TPublicKey public_{};
};

bool Verifies(const TPublicKey& key, std::span<const std::uint8_t> message,
              const TSignature& signature);

// Random bytes from the system's source, as a certificate's serial takes them.
TBytes RandomBytes(std::size_t count);
