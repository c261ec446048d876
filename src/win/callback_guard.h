#pragma once
// Every function the system calls back (window procedures, timer procedures, hook and enumeration
// callbacks) runs its body through Guarded, and only through it. An exception must not unwind
// into system code, which can neither pass it on nor clean up behind it: it ends here, and the
// callback gives the system the answer that is safe when its work could not be done.

#include <type_traits>
#include <utility>

// Runs body(); when it throws, answers fallback instead. fallback is either the answer itself
// or a function making it (a window procedure's DefWindowProcW call).
template <typename Body, typename Fallback>
auto Guarded(Fallback&& fallback, Body&& body) noexcept -> decltype(body()) {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        if constexpr (std::is_invocable_v<Fallback>) {
            try {
                return std::forward<Fallback>(fallback)();
            } catch (...) {
                return decltype(body()){};
            }
        } else {
            return static_cast<decltype(body())>(fallback);
        }
    }
}

// For callbacks that answer nothing (timer procedures): a throw only ends the body.
template <typename Body>
void Guarded(Body&& body) noexcept {
    try {
        std::forward<Body>(body)();
    } catch (...) {
    }
}
