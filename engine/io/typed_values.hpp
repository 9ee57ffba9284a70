#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vw::io {

// A value that reads back with its type: a real or a truth value.
using TypedValue = std::variant<double, bool>;

// Encoding: one tag byte ('r' real, 'b' truth value), then 8 bytes of IEEE-754 little-endian
// for a real or 1 byte (0 or 1) for a truth value.
void append_typed(std::string& out, const TypedValue& v);

// Reads values one after the other from a buffer it does not own.
class TypedReader {
  public:
    explicit TypedReader(std::string_view data) : data_(data) {}

    bool at_end() const { return pos_ >= data_.size(); }
    // The next value; nothing when the bytes there are no value, after which the reader stays
    // at the end.
    std::optional<TypedValue> next();

  private:
    std::string_view data_;
    size_t pos_ = 0;
};

} // namespace vw::io
