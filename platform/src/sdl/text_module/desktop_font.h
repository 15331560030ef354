// What the text module, libquorvane-text.so, gives the desktop display: the
// desktop's sans-serif font, as fontconfig names it, measured and drawn with
// SDL2_ttf. The module is loaded when a view first needs text, so that a
// saver that shows no views never maps SDL2_ttf, FreeType and fontconfig;
// it needs nothing of the platform library.
#ifndef QUORVANE_PLATFORM_SRC_SDL_TEXT_MODULE_DESKTOP_FONT_H
#define QUORVANE_PLATFORM_SRC_SDL_TEXT_MODULE_DESKTOP_FONT_H

#include <cstdint>
#include <string>
#include <vector>

namespace standin::sdl {

// A line of text drawn: how much of each pixel the glyphs cover (0 to 255),
// `width` a row, with the baseline `ascent` rows down.
struct Glyphs {
  std::vector<uint8_t> coverage;
  int width = 0;
  int height = 0;
  int ascent = 0;
};

// Safe to call from any thread.
class DesktopFont {
 public:
  virtual ~DesktopFont() = default;
  // Pixels above and below the baseline.
  virtual int Ascent() const = 0;
  virtual int Descent() const = 0;
  // UTF-8 text.
  virtual int Width(const std::string& text) const = 0;
  // Empty glyphs when the text draws nothing.
  virtual Glyphs Draw(const std::string& text) const = 0;
};

inline constexpr const char* kTextModuleName = "libquorvane-text.so";

// The module's one entry, looked up by this name: the font at `pixelSize`,
// or nullptr with the reason in *why.
inline constexpr const char* kOpenFontEntry = "quorvane_OpenDesktopFont";
using OpenFont = DesktopFont* (*)(int pixelSize, std::string* why);

}  // namespace standin::sdl

#endif  // QUORVANE_PLATFORM_SRC_SDL_TEXT_MODULE_DESKTOP_FONT_H
