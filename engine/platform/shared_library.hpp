#pragma once

namespace vw {

// A shared library opened at run time and never closed, its functions looked up by name. For
// what only some sessions need, or not before the first frame: a linked library is loaded, and
// its own libraries with it, before main() runs.
class SharedLibrary {
  public:
    explicit SharedLibrary(const char* soname);
    bool loaded() const { return handle_ != nullptr; }

    // False when the library is not loaded or has no such function.
    template <class Fn> bool bind(const char* symbol, Fn& fn) const {
        fn = reinterpret_cast<Fn>(find(symbol));
        return fn != nullptr;
    }

  private:
    void* find(const char* symbol) const;

    void* handle_ = nullptr;
};

} // namespace vw
