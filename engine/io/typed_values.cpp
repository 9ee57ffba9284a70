/*
 * Writes doubles and bools as a tag byte plus payload, and reads them back with the same bits
 * whatever the machine's byte order.
 */
#include "engine/io/typed_values.hpp"

#include <cstdint>

#include "engine/core/same_bits.hpp"

namespace vw::io {

namespace {
constexpr char REAL = 'r';
constexpr char TRUTH = 'b';
constexpr size_t REAL_BYTES = 8;
} // namespace

void append_typed(std::string& out, const TypedValue& v) {
    if (const bool* b = std::get_if<bool>(&v)) {
        out += TRUTH;
        out += *b ? '\1' : '\0';
        return;
    }
    // For example, 1.0 has the bits 0x3FF0000000000000 and is written as 'r', six zero bytes,
    // 0xF0, 0x3F.
    auto bits = same_bits<uint64_t>(std::get<double>(v));
    out += REAL;
    for (size_t i = 0; i < REAL_BYTES; ++i)
        out += static_cast<char>((bits >> (8 * i)) & 0xff);
}

std::optional<TypedValue> TypedReader::next() {
    size_t left = at_end() ? 0 : data_.size() - pos_;
    char tag = left > 0 ? data_[pos_] : '\0';
    if (tag == TRUTH && left >= 2 && static_cast<unsigned char>(data_[pos_ + 1]) <= 1) {
        bool v = data_[pos_ + 1] == '\1';
        pos_ += 2;
        return v;
    }
    if (tag == REAL && left >= 1 + REAL_BYTES) {
        uint64_t bits = 0;
        // Without the unsigned cast, a byte of 0x80 or more could sign-extend and set all the
        // higher bits.
        for (size_t i = 0; i < REAL_BYTES; ++i)
            bits |= uint64_t(static_cast<unsigned char>(data_[pos_ + 1 + i])) << (8 * i);
        pos_ += 1 + REAL_BYTES;
        return same_bits<double>(bits);
    }
    // A bad tag or cut-short value gives no length to skip, so the rest is dropped.
    pos_ = data_.size();
    return std::nullopt;
}

} // namespace vw::io
