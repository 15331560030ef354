// Whether the tests are built to speak to an X server themselves (they need
// libx11-dev): to make windows of their own and to close windows as a
// window manager does.
#ifndef QUORVANE_TESTS_SUPPORT_X11_CLIENT_H
#define QUORVANE_TESTS_SUPPORT_X11_CLIENT_H

namespace desktop_test {

#ifdef QUORVANE_TESTS_WITH_X11
inline constexpr bool kSpeaksX11 = true;
#else
inline constexpr bool kSpeaksX11 = false;
#endif

}  // namespace desktop_test

#endif  // QUORVANE_TESTS_SUPPORT_X11_CLIENT_H
