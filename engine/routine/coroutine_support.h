// The C++20 coroutine library types under their standard names, whichever header the C++
// library has: <coroutine>, or only <experimental/coroutine> (the libc++ the browser build uses,
// whose compiler accepts C++20 coroutines over it). Include this instead of <coroutine>.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#elif __has_include(<experimental/coroutine>)
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#else
#error "no coroutine support in this C++ library"
#endif
