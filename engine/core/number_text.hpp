#pragma once
#include <cstddef>

namespace vw {

// The shortest text that reads back as exactly `v` (finite), written as std::to_chars writes it:
// fixed or scientific, whichever is shorter, fixed on a tie. For a C++ library without
// floating-point to_chars (the web's); returns the length written to `out` (32 bytes at least).
size_t shortest_number_text(double v, char* out);

} // namespace vw
