// How large a window's pictures and the pixels SDL holds for it may be.
#ifndef QUORVANE_PLATFORM_SRC_SDL_WINDOW_SIZE_H
#define QUORVANE_PLATFORM_SRC_SDL_WINDOW_SIZE_H

#include <SDL.h>

#include <cstdint>

namespace standin::sdl {

// A window's owner may make it as large as X allows, 32767 pixels a side,
// far beyond any screen: a picture fitted to that would be gigabytes, each
// frame too long to make for a signal's grace, and SDL's and Xlib's sizes of
// it in bytes overflow their ints. So a picture is never larger than fits in
// kLargestPicture pixels a side, centred in a place that is larger, black
// around it. That is more than the picture fitted to any monitor made (an 8K
// one's is 5760 x 4320), so no screen's picture changes, and at most
// 8192 x 6144 pixels, 192 MiB.
constexpr int kLargestPicture = 8192;
// Where the window's pixels are all SDL's to hold (its window surface, a
// renderer's output), the window's whole area is memory: a window of more
// pixels than this (8192 x 8192, 256 MiB; two 8K monitors side by side are
// fewer) is left as it is, nothing drawn, until it is made smaller again.
// A GL driver asks the server for the window's size itself: a frame under
// way as the owner resizes may still be made at the new size.
constexpr int64_t kLargestWindowArea = int64_t{kLargestPicture} * kLargestPicture;

inline bool WindowTooLargeToHold(SDL_Window* window) {
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  return int64_t{width} * height > kLargestWindowArea;
}

}  // namespace standin::sdl

#endif  // QUORVANE_PLATFORM_SRC_SDL_WINDOW_SIZE_H
