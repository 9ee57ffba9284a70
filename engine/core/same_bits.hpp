#pragma once
#include <cstring>

namespace vw {

// std::bit_cast, which the web's C++ library lacks.
template <class To, class From> To same_bits(const From& from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

} // namespace vw
