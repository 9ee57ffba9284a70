#pragma once

// A precondition of the engine or the game that only a programming error breaks. The Debug build
// (and every sanitizer build) checks it and stops with the place and the condition; a release
// build compiles it away, so it never costs a frame.
#ifdef VW_ASSERTS
#define VW_ASSERT(cond) ((cond) ? (void)0 : ::vw::assert_failed(#cond, __FILE__, __LINE__))
#else
#define VW_ASSERT(cond) ((void)sizeof(!(cond)))
#endif

namespace vw {
[[noreturn]] void assert_failed(const char* condition, const char* file, int line);
} // namespace vw
