// libquorvane-text.so: the desktop's font through fontconfig and SDL2_ttf.
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <mutex>
#include <type_traits>

#include "sdl/text_module/desktop_font.h"

namespace standin::sdl {

namespace {

// The font file that fontconfig matches for the pattern ("sans-serif"),
// "" when it matches none.
std::string FindFontFile(const std::string& pattern) {
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (config == nullptr) return "";
  std::string file;
  FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
  if (wanted != nullptr) {
    FcConfigSubstitute(config, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, wanted, &result);
    FcChar8* path = nullptr;
    if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
      file = reinterpret_cast<const char*>(path);
    }
    if (match != nullptr) FcPatternDestroy(match);
    FcPatternDestroy(wanted);
  }
  FcConfigDestroy(config);
  return file;
}

class TtfFont final : public DesktopFont {
 public:
  explicit TtfFont(TTF_Font* font) : fFont(font) {}
  ~TtfFont() override { TTF_CloseFont(fFont); }
  TtfFont(const TtfFont&) = delete;
  TtfFont& operator=(const TtfFont&) = delete;

  int Ascent() const override {
    std::lock_guard<std::mutex> guard(fMutex);
    return TTF_FontAscent(fFont);
  }

  int Descent() const override {
    std::lock_guard<std::mutex> guard(fMutex);
    // SDL2_ttf counts the descent downwards as negative.
    return -TTF_FontDescent(fFont);
  }

  int Width(const std::string& text) const override {
    if (text.empty()) return 0;
    std::lock_guard<std::mutex> guard(fMutex);
    int width = 0;
    if (TTF_SizeUTF8(fFont, text.c_str(), &width, nullptr) != 0) return 0;
    return width;
  }

  Glyphs Draw(const std::string& text) const override;

 private:
  // SDL2_ttf keeps state in the font; the windows draw from threads of
  // their own.
  mutable std::mutex fMutex;
  TTF_Font* fFont;
};

Glyphs TtfFont::Draw(const std::string& text) const {
  Glyphs drawn;
  if (text.empty()) return drawn;
  SDL_Surface* glyphs;
  {
    std::lock_guard<std::mutex> guard(fMutex);
    glyphs = TTF_RenderUTF8_Blended(fFont, text.c_str(), SDL_Color{255, 255, 255, 255});
    drawn.ascent = TTF_FontAscent(fFont);
  }
  if (glyphs == nullptr) return drawn;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(glyphs);
  if (argb == nullptr) return drawn;
  // The rendered text's alpha is how much of each pixel the glyphs cover.
  drawn.width = argb->w;
  drawn.height = argb->h;
  drawn.coverage.resize(static_cast<size_t>(argb->w) * argb->h);
  SDL_LockSurface(argb);
  for (int row = 0; row < argb->h; ++row) {
    const auto* pixels = reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(argb->pixels) +
                                                         row * argb->pitch);
    for (int column = 0; column < argb->w; ++column) {
      drawn.coverage[static_cast<size_t>(row) * argb->w + column] =
          static_cast<uint8_t>(pixels[column] >> 24);
    }
  }
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
  return drawn;
}

}  // namespace

}  // namespace standin::sdl

extern "C" __attribute__((visibility("default"))) standin::sdl::DesktopFont*
quorvane_OpenDesktopFont(int pixelSize, std::string* why) {
  if (TTF_WasInit() == 0 && TTF_Init() != 0) {
    *why = std::string("SDL2_ttf does not start: ") + TTF_GetError();
    return nullptr;
  }
  const std::string file = standin::sdl::FindFontFile("sans-serif");
  if (file.empty()) {
    *why = "fontconfig finds no sans-serif font (Debian's fonts-dejavu-core has one)";
    return nullptr;
  }
  TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
  if (font == nullptr) {
    *why = "cannot open the font " + file + ": " + TTF_GetError();
    return nullptr;
  }
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  return new standin::sdl::TtfFont(font);
}

static_assert(std::is_same_v<decltype(&quorvane_OpenDesktopFont), standin::sdl::OpenFont>,
              "the entry that the display looks up by name has the type it calls");
