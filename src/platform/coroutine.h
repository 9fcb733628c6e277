#pragma once
// C++20 coroutines. Older standard libraries (the browser build's libc++ 13) ship them only as
// <experimental/coroutine>, where the compiler also looks for them; their names are brought into std
// so the code is written once against the standard spelling.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
