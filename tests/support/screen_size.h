// Changes the size of an X screen as `xrandr -s WxH` does, through RandR:
// for the tests' own nested servers only (an Xephyr started -resizeable),
// never the desktop of whoever runs the tests.
#ifndef QUORVANE_TESTS_SUPPORT_SCREEN_SIZE_H
#define QUORVANE_TESTS_SUPPORT_SCREEN_SIZE_H

#include <string>

namespace desktop_test {

// The default screen of `display` set to one of the sizes its RandR offers;
// "" once the server has done it, else what went wrong.
std::string SetScreenSize(const std::string& display, int width, int height);

}  // namespace desktop_test

#endif  // QUORVANE_TESTS_SUPPORT_SCREEN_SIZE_H
