#include "sdl/view_text.h"

#include <dlfcn.h>

#include <cmath>
#include <memory>
#include <string>

#include "backend/display_end.h"
#include "sdl/beside_library.h"
#include "sdl/text_module/desktop_font.h"

namespace standin::sdl {

namespace {

// Pixels to the em: the size of the platform's plain font on its panels.
constexpr int kPixelSize = 12;

class FontFace final : public TextFace {
 public:
  explicit FontFace(DesktopFont* font) : fFont(font) {}

  float Ascent() const override { return static_cast<float>(fFont->Ascent()); }
  float Descent() const override { return static_cast<float>(fFont->Descent()); }
  float Width(std::string_view text) const override {
    return static_cast<float>(fFont->Width(std::string(text)));
  }

  void Draw(Canvas& canvas, float x, float baseline, std::string_view text,
            uint32 color) const override {
    const Glyphs glyphs = fFont->Draw(std::string(text));
    if (glyphs.coverage.empty()) return;
    canvas.Blend(static_cast<int32>(std::lround(x)),
                 static_cast<int32>(std::lround(baseline)) - glyphs.ascent, glyphs.width,
                 glyphs.height, glyphs.coverage.data(), glyphs.width, color);
  }

 private:
  std::unique_ptr<DesktopFont> fFont;
};

// The module stays loaded for the rest of the process: the font's code is
// in it.
DesktopFont* OpenDesktopFont(std::string* why) {
  const std::string path = BesideThisLibrary(kTextModuleName);
  if (path.empty()) {
    *why = std::string("cannot find ") + kTextModuleName + " beside the platform library";
    return nullptr;
  }
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* error = dlerror();
    *why = "cannot load the text module: " + (error != nullptr ? std::string(error) : path);
    return nullptr;
  }
  const auto open = reinterpret_cast<OpenFont>(dlsym(module, kOpenFontEntry));
  if (open == nullptr) {
    *why = path + " has no " + kOpenFontEntry;
    return nullptr;
  }
  return open(kPixelSize, why);
}

}  // namespace

const TextFace& DesktopFace() {
  static const TextFace* face = []() -> const TextFace* {
    std::string why;
    if (DesktopFont* font = OpenDesktopFont(&why)) return new FontFace(font);
    TellDisplayWarning(why + "; the windows' text is drawn as boxes");
    return &BoxFace();
  }();
  return *face;
}

}  // namespace standin::sdl
