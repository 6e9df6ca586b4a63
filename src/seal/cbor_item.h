#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct cbor_item_t;

using TBytes = std::vector<std::uint8_t>;

// Bytes that are not what a seal, a certificate or a list is made of.
class TSealMalformed : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One CBOR item (libcbor's), owned: released with the object.
class TCbor {
  public:
    explicit TCbor(cbor_item_t* item);
    ~TCbor();
    TCbor(TCbor&& other) noexcept : item_(std::exchange(other.item_, nullptr)) {}
    TCbor& operator=(TCbor&& other) noexcept;
    TCbor(const TCbor&) = delete;
    TCbor& operator=(const TCbor&) = delete;

    cbor_item_t* Get() const { return item_; }
    // Gives up the item to a container that takes it over.
    cbor_item_t* Release() { return std::exchange(item_, nullptr); }

  private:
    cbor_item_t* item_;
};

// Items in the shortest encoding, as deterministic CBOR has them.
TCbor CborInt(std::int64_t value);
TCbor CborBytes(std::span<const std::uint8_t> bytes);
TCbor CborText(std::string_view text);
TCbor CborArray(std::vector<TCbor> items);
// Keys given in the order they are to be written.
TCbor CborMap(std::vector<std::pair<std::int64_t, TCbor>> entries);
TCbor CborTagged(std::uint64_t tag, TCbor item);

TBytes Serialize(const TCbor& item);
// The one item the bytes hold, and nothing after it. Throws TSealMalformed.
TCbor ParseCbor(std::span<const std::uint8_t> bytes);

// Readers; each throws TSealMalformed for an item of another kind.
std::uint64_t CborUint(const TCbor& item);
std::int64_t CborInteger(const TCbor& item);
TBytes CborBytesOf(const TCbor& item);
std::string CborTextOf(const TCbor& item);
std::vector<TCbor> CborItems(const TCbor& array);
// The value under an integer key of a map; nothing when the map has none.
std::optional<TCbor> CborValue(const TCbor& map, std::int64_t key);
std::size_t CborMapSize(const TCbor& map);
