// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The coroutine types the routines use, from <coroutine> where the standard library has it and
// from <experimental/coroutine> where it does not (the browser build's library). Use these
// rather than the std:: names.
#include <version>
#if defined(__cpp_lib_coroutine)
#include <coroutine>
#else
#include <experimental/coroutine>
#endif

namespace engine::compat {

#if defined(__cpp_lib_coroutine)
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
#else
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
#endif

}  // namespace engine::compat
