// The starter throws nothing and catches nothing. The C++ runtime's answers to a failed
// allocation or a container used beyond its bounds throw, and bring the exception machinery,
// the demangler and the thread library into the program (about 200 KiB of its 250); here each
// of them ends the program with the installer service's "fatal error" instead.
#include <windows.h>

#include <cstdlib>
#include <new>

namespace {
[[noreturn]] void End() { ::ExitProcess(1603); }
}  // namespace

namespace std {
void __throw_bad_alloc() { End(); }
void __throw_bad_array_new_length() { End(); }
void __throw_length_error(const char*) { End(); }
void __throw_logic_error(const char*) { End(); }
void __throw_out_of_range(const char*) { End(); }
void __throw_out_of_range_fmt(const char*, ...) { End(); }
void __throw_invalid_argument(const char*) { End(); }
// A container's checked bound broken.
void __glibcxx_assert_fail(const char*, int, const char*, const char*) noexcept { End(); }
}  // namespace std

// Allocation that ends the program when the memory is gone, instead of throwing.
void* operator new(size_t size) {
  if (void* block = std::malloc(size ? size : 1)) return block;
  End();
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t) noexcept { std::free(block); }

namespace __gnu_cxx {
void __verbose_terminate_handler() { End(); }
}  // namespace __gnu_cxx
