// riridivu - piece-rate and hourly wage program
#pragma once

#include <memory>
#include <type_traits>

/// Thrown to end a handler silently after a refused action; Guard swallows it. Not derived
/// from std::exception, so no catch of std::exception stops it on its way out.
struct SilentAbort
{
};

/// Ends the running handler silently.
[[noreturn]] void Abort();

namespace detail {
bool runGuarded(void (*invoke)(void *body), void *body);
}

/// Runs a handler body. A SilentAbort that escapes ends it silently; any other error is
/// shown in the default error box. True when the body ran to its end.
/// Every slot wraps its body in it, because an exception must not leave a Qt slot:
///     void TFormx::BitBtn1Click() { Guard([&] { ... }); }
template <class F>
bool Guard(F &&body)
{
    using Body = std::remove_reference_t<F>;
    return detail::runGuarded(
        [](void *p) { (*static_cast<Body *>(p))(); },
        const_cast<void *>(static_cast<const void *>(std::addressof(body))));
}
