#include "cbor_item.h"

#include <cbor.h>

#include <algorithm>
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

namespace {

// Walks one item's encoding from `at` before libcbor reads it: libcbor makes room for what a
// header says is to come before it reads any of it, so a few bytes claiming a billion items would
// take gigabytes. Every length must fit in what is left, and the encoding must be the
// deterministic one a seal is signed in: heads in their shortest form, definite lengths only, a
// map's keys in ascending order of their encodings, each once. Gives where the item ends.
std::size_t WalkDeterministic(std::span<const std::uint8_t> bytes, std::size_t at, int depth) {
    constexpr int kDeepest = 8;
    if (depth > kDeepest || at >= bytes.size()) {
        Malformed("not a deterministic CBOR item");
    }
    const std::uint8_t initial = bytes[at++];
    const int major = initial >> 5;
    const int info = initial & 0x1F;
    std::uint64_t value = static_cast<std::uint64_t>(info);
    if (info >= 24) {
        if (info > 27) {
            Malformed("an indefinite length or a reserved head");
        }
        const std::size_t size = std::size_t{1} << (info - 24);
        if (bytes.size() - at < size) {
            Malformed("a head cut short");
        }
        value = 0;
        for (std::size_t i = 0; i < size; ++i) {
            value = value << 8 | bytes[at++];
        }
        const std::uint64_t smallest = info == 24 ? 24 : std::uint64_t{1} << (8 << (info - 25));
        if (value < smallest) {
            Malformed("a head longer than it needs");
        }
    }
    const std::size_t left = bytes.size() - at;
    switch (major) {
    case 0:
    case 1:
        return at;
    case 2:
    case 3:
        if (value > left) {
            Malformed("a string longer than what is left");
        }
        return at + static_cast<std::size_t>(value);
    case 4:
        if (value > left) {
            Malformed("more items than bytes left");
        }
        for (std::uint64_t i = 0; i < value; ++i) {
            at = WalkDeterministic(bytes, at, depth + 1);
        }
        return at;
    case 5: {
        if (value > left / 2) {
            Malformed("more entries than bytes left");
        }
        std::span<const std::uint8_t> previous;
        for (std::uint64_t i = 0; i < value; ++i) {
            const std::size_t keyAt = at;
            at = WalkDeterministic(bytes, at, depth + 1);
            const std::span<const std::uint8_t> key = bytes.subspan(keyAt, at - keyAt);
            if (i > 0 && !std::lexicographical_compare(previous.begin(), previous.end(),
                                                       key.begin(), key.end())) {
                Malformed("a map's keys out of order or repeated");
            }
            previous = key;
            at = WalkDeterministic(bytes, at, depth + 1);
        }
        return at;
    }
    case 6:
        return WalkDeterministic(bytes, at, depth + 1);
    default:
        // Simple values: false, true and null have no place in a seal, and floats none either.
        Malformed("a simple value or a float");
    }
}

} // namespace

TCbor ParseCbor(std::span<const std::uint8_t> bytes) {
    if (WalkDeterministic(bytes, 0, 0) != bytes.size()) {
        Malformed("not one CBOR item");
    }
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
