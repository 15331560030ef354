// The desktop's own sans-serif font, as fontconfig names it, drawn with
// SDL2_ttf: the face of the views' text on the desktop display.
#ifndef QUORVANE_PLATFORM_SRC_SDL_VIEW_TEXT_H
#define QUORVANE_PLATFORM_SRC_SDL_VIEW_TEXT_H

#include <mutex>
#include <string>

#include "backend/text_face.h"

typedef struct _TTF_Font TTF_Font;

namespace standin::sdl {

// The font file that fontconfig matches for the pattern ("sans-serif"),
// "" when it matches none.
std::string FindFontFile(const std::string& pattern);

class TtfFace final : public TextFace {
 public:
  TtfFace() = default;
  ~TtfFace() override;
  TtfFace(const TtfFace&) = delete;
  TtfFace& operator=(const TtfFace&) = delete;

  // False, with the reason in *why, when no font can be opened.
  bool Load(int pixelSize, std::string* why);

  float Ascent() const override;
  float Descent() const override;
  float Width(std::string_view text) const override;
  void Draw(Canvas& canvas, float x, float baseline, std::string_view text,
            uint32 color) const override;

 private:
  // SDL2_ttf keeps state in the font; the windows draw from threads of
  // their own.
  mutable std::mutex fMutex;
  TTF_Font* fFont = nullptr;
};

// The face the desktop display draws views in: the desktop's font, or the
// boxes where there is none (said once on standard error).
const TextFace& DesktopFace();

}  // namespace standin::sdl

#endif  // QUORVANE_PLATFORM_SRC_SDL_VIEW_TEXT_H
