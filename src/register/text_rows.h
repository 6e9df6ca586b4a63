#pragma once

#include "policy/text_encoding.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Rows of a statement's values as UTF-16 texts, one after another in one buffer: a page of
// thousands of records in two allocations, handed from thread to thread whole and filled again
// without allocating. A NULL is an empty text.
class TTextRows {
  public:
    explicit TTextRows(std::size_t columns) : columns_(columns) {}

    std::size_t Columns() const { return columns_; }
    // Whole rows; values of a row not yet whole are not counted.
    std::size_t Size() const { return ends_.size() / columns_; }
    std::u16string_view Value(std::size_t row, std::size_t column) const {
        const std::size_t i = row * columns_ + column;
        const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
        return std::u16string_view(units_).substr(begin, ends_[i] - begin);
    }

    // The next value of the row being added, after the previous one's.
    void Append(std::u16string_view value) {
        units_.append(value);
        ends_.push_back(units_.size());
    }
    void AppendUtf8(std::string_view value) {
        AppendUtf16(units_, value);
        ends_.push_back(units_.size());
    }
    // No rows, the room kept.
    void Clear() {
        units_.clear();
        ends_.clear();
    }

  private:
    std::size_t columns_;
    std::u16string units_;
    std::vector<std::size_t> ends_;
};
