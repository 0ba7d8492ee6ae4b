#pragma once
// host::bit_cast: std::bit_cast where the standard library has it; on the compiler's builtin where
// it does not (the WebAssembly build's libc++ 13). Same constraints and result either way.
#include <bit>
#include <type_traits>

namespace host {

#if defined(__cpp_lib_bit_cast)
using std::bit_cast;
#else
template <class To, class From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
#endif

}  // namespace host
