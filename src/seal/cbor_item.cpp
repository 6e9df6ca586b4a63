#include "cbor_item.h"

#include <cbor.h>

#include <cstdlib>
#include <limits>
#include <memory>
#include <new>

namespace {

[[noreturn]] void Malformed(const char* what) {
    throw TSealMalformed(what);
}

TCbor Checked(cbor_item_t* item) {
    if (item == nullptr) {
        throw std::bad_alloc();
    }
    return TCbor(item);
}

TCbor UintItem(std::uint64_t v) {
    if (v <= std::numeric_limits<std::uint8_t>::max()) {
        return Checked(cbor_build_uint8(static_cast<std::uint8_t>(v)));
    }
    if (v <= std::numeric_limits<std::uint16_t>::max()) {
        return Checked(cbor_build_uint16(static_cast<std::uint16_t>(v)));
    }
    if (v <= std::numeric_limits<std::uint32_t>::max()) {
        return Checked(cbor_build_uint32(static_cast<std::uint32_t>(v)));
    }
    return Checked(cbor_build_uint64(v));
}

// CBOR's negative integer -1 - n.
TCbor NegativeItem(std::uint64_t n) {
    if (n <= std::numeric_limits<std::uint8_t>::max()) {
        return Checked(cbor_build_negint8(static_cast<std::uint8_t>(n)));
    }
    if (n <= std::numeric_limits<std::uint16_t>::max()) {
        return Checked(cbor_build_negint16(static_cast<std::uint16_t>(n)));
    }
    if (n <= std::numeric_limits<std::uint32_t>::max()) {
        return Checked(cbor_build_negint32(static_cast<std::uint32_t>(n)));
    }
    return Checked(cbor_build_negint64(n));
}

bool SameKey(const cbor_item_t* key, std::int64_t wanted) {
    if (cbor_isa_uint(key)) {
        return wanted >= 0 && cbor_get_int(key) == static_cast<std::uint64_t>(wanted);
    }
    if (cbor_isa_negint(key)) {
        return wanted < 0 && cbor_get_int(key) == static_cast<std::uint64_t>(-(wanted + 1));
    }
    return false;
}

} // namespace

TCbor::TCbor(cbor_item_t* item) : item_(item) {}

TCbor::~TCbor() {
    if (item_ != nullptr) {
        cbor_decref(&item_);
    }
}

TCbor& TCbor::operator=(TCbor&& other) noexcept {
    if (this != &other) {
        if (item_ != nullptr) {
            cbor_decref(&item_);
        }
        item_ = std::exchange(other.item_, nullptr);
    }
    return *this;
}

TCbor CborInt(std::int64_t value) {
    return value >= 0 ? UintItem(static_cast<std::uint64_t>(value))
                      : NegativeItem(static_cast<std::uint64_t>(-(value + 1)));
}

TCbor CborBytes(std::span<const std::uint8_t> bytes) {
    return Checked(cbor_build_bytestring(bytes.data(), bytes.size()));
}

TCbor CborText(std::string_view text) {
    return Checked(cbor_build_stringn(text.data(), text.size()));
}

TCbor CborArray(std::vector<TCbor> items) {
    TCbor array = Checked(cbor_new_definite_array(items.size()));
    for (TCbor& item : items) {
        if (!cbor_array_push(array.Get(), item.Get())) {
            throw std::bad_alloc();
        }
    }
    return array;
}

TCbor CborMap(std::vector<std::pair<std::int64_t, TCbor>> entries) {
    TCbor map = Checked(cbor_new_definite_map(entries.size()));
    for (auto& [key, value] : entries) {
        const TCbor k = CborInt(key);
        if (!cbor_map_add(map.Get(), {.key = k.Get(), .value = value.Get()})) {
            throw std::bad_alloc();
        }
    }
    return map;
}

TCbor CborTagged(std::uint64_t tag, TCbor item) {
    return Checked(cbor_build_tag(tag, item.Get()));
}

TBytes Serialize(const TCbor& item) {
    unsigned char* buffer = nullptr;
    std::size_t size = 0;
    const std::size_t written = cbor_serialize_alloc(item.Get(), &buffer, &size);
    const std::unique_ptr<unsigned char, decltype(&std::free)> owned(buffer, &std::free);
    if (written == 0) {
        throw std::bad_alloc();
    }
    return TBytes(buffer, buffer + written);
}

TCbor ParseCbor(std::span<const std::uint8_t> bytes) {
    cbor_load_result result{};
    cbor_item_t* item = cbor_load(bytes.data(), bytes.size(), &result);
    if (item == nullptr) {
        Malformed("not CBOR");
    }
    TCbor parsed(item);
    if (result.error.code != CBOR_ERR_NONE || result.read != bytes.size()) {
        Malformed("not one CBOR item");
    }
    return parsed;
}

std::uint64_t CborUint(const TCbor& item) {
    if (!cbor_isa_uint(item.Get())) {
        Malformed("not an unsigned integer");
    }
    return cbor_get_int(item.Get());
}

std::int64_t CborInteger(const TCbor& item) {
    if (!cbor_isa_uint(item.Get()) && !cbor_isa_negint(item.Get())) {
        Malformed("not an integer");
    }
    const std::uint64_t v = cbor_get_int(item.Get());
    if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        Malformed("an integer out of range");
    }
    return cbor_isa_uint(item.Get()) ? static_cast<std::int64_t>(v)
                                     : -1 - static_cast<std::int64_t>(v);
}

TBytes CborBytesOf(const TCbor& item) {
    if (!cbor_isa_bytestring(item.Get()) || !cbor_bytestring_is_definite(item.Get())) {
        Malformed("not a byte string");
    }
    const unsigned char* data = cbor_bytestring_handle(item.Get());
    return TBytes(data, data + cbor_bytestring_length(item.Get()));
}

std::string CborTextOf(const TCbor& item) {
    if (!cbor_isa_string(item.Get()) || !cbor_string_is_definite(item.Get())) {
        Malformed("not a text");
    }
    return std::string(reinterpret_cast<const char*>(cbor_string_handle(item.Get())),
                       cbor_string_length(item.Get()));
}

std::vector<TCbor> CborItems(const TCbor& array) {
    if (!cbor_isa_array(array.Get()) || !cbor_array_is_definite(array.Get())) {
        Malformed("not an array");
    }
    std::vector<TCbor> items;
    for (std::size_t i = 0; i < cbor_array_size(array.Get()); ++i) {
        items.emplace_back(cbor_array_get(array.Get(), i));
    }
    return items;
}

std::optional<TCbor> CborValue(const TCbor& map, std::int64_t key) {
    if (!cbor_isa_map(map.Get()) || !cbor_map_is_definite(map.Get())) {
        Malformed("not a map");
    }
    const cbor_pair* pairs = cbor_map_handle(map.Get());
    for (std::size_t i = 0; i < cbor_map_size(map.Get()); ++i) {
        if (SameKey(pairs[i].key, key)) {
            return TCbor(cbor_incref(pairs[i].value));
        }
    }
    return std::nullopt;
}

std::size_t CborMapSize(const TCbor& map) {
    if (!cbor_isa_map(map.Get())) {
        Malformed("not a map");
    }
    return cbor_map_size(map.Get());
}
