#include "sdl/view_text.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <vector>

#include "backend/display_end.h"

namespace standin::sdl {

namespace {

// Pixels to the em: the size of the platform's plain font on its panels.
constexpr int kPixelSize = 12;

}  // namespace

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

TtfFace::~TtfFace() {
  if (fFont != nullptr) TTF_CloseFont(fFont);
}

bool TtfFace::Load(int pixelSize, std::string* why) {
  std::lock_guard<std::mutex> guard(fMutex);
  if (fFont != nullptr) return true;
  if (TTF_WasInit() == 0 && TTF_Init() != 0) {
    *why = std::string("SDL2_ttf does not start: ") + TTF_GetError();
    return false;
  }
  const std::string file = FindFontFile("sans-serif");
  if (file.empty()) {
    *why = "fontconfig finds no sans-serif font (Debian's fonts-dejavu-core has one)";
    return false;
  }
  fFont = TTF_OpenFont(file.c_str(), pixelSize);
  if (fFont == nullptr) {
    *why = "cannot open the font " + file + ": " + TTF_GetError();
    return false;
  }
  TTF_SetFontHinting(fFont, TTF_HINTING_LIGHT);
  return true;
}

float TtfFace::Ascent() const {
  std::lock_guard<std::mutex> guard(fMutex);
  return static_cast<float>(TTF_FontAscent(fFont));
}

float TtfFace::Descent() const {
  std::lock_guard<std::mutex> guard(fMutex);
  // SDL2_ttf counts the descent downwards as negative.
  return static_cast<float>(-TTF_FontDescent(fFont));
}

float TtfFace::Width(std::string_view text) const {
  if (text.empty()) return 0;
  std::lock_guard<std::mutex> guard(fMutex);
  int width = 0;
  const std::string copy(text);
  if (TTF_SizeUTF8(fFont, copy.c_str(), &width, nullptr) != 0) return 0;
  return static_cast<float>(width);
}

void TtfFace::Draw(Canvas& canvas, float x, float baseline, std::string_view text,
                   uint32 color) const {
  if (text.empty()) return;
  SDL_Surface* glyphs;
  int ascent;
  {
    std::lock_guard<std::mutex> guard(fMutex);
    const std::string copy(text);
    glyphs = TTF_RenderUTF8_Blended(fFont, copy.c_str(), SDL_Color{255, 255, 255, 255});
    ascent = TTF_FontAscent(fFont);
  }
  if (glyphs == nullptr) return;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(glyphs);
  if (argb == nullptr) return;
  // The rendered text's alpha is how much of each pixel the glyphs cover.
  std::vector<uint8> coverage(static_cast<size_t>(argb->w) * argb->h);
  SDL_LockSurface(argb);
  for (int row = 0; row < argb->h; ++row) {
    const auto* pixels =
        reinterpret_cast<const Uint32*>(static_cast<const uint8*>(argb->pixels) + row * argb->pitch);
    for (int column = 0; column < argb->w; ++column) {
      coverage[static_cast<size_t>(row) * argb->w + column] = static_cast<uint8>(pixels[column] >> 24);
    }
  }
  SDL_UnlockSurface(argb);
  canvas.Blend(static_cast<int32>(std::lround(x)), static_cast<int32>(std::lround(baseline)) - ascent,
               argb->w, argb->h, coverage.data(), argb->w, color);
  SDL_FreeSurface(argb);
}

const TextFace& DesktopFace() {
  static const TextFace* face = [] {
    auto* loaded = new TtfFace;
    std::string why;
    if (loaded->Load(kPixelSize, &why)) return static_cast<const TextFace*>(loaded);
    delete loaded;
    TellDisplayWarning(why + "; the windows' text is drawn as boxes");
    return &BoxFace();
  }();
  return *face;
}

}  // namespace standin::sdl
