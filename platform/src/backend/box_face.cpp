#include "backend/text_face.h"

namespace standin {

namespace {

constexpr float kCell = 6;
constexpr float kAscent = 9;
constexpr float kDescent = 3;

// UTF-8 continuation bytes belong to the character before them.
bool StartsCharacter(char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; }

class Boxes final : public TextFace {
 public:
  float Ascent() const override { return kAscent; }
  float Descent() const override { return kDescent; }
  float Width(std::string_view text) const override {
    float width = 0;
    for (char c : text) {
      if (StartsCharacter(c)) width += kCell;
    }
    return width;
  }
  void Draw(Canvas& canvas, float x, float baseline, std::string_view text,
            uint32 color) const override {
    for (char c : text) {
      if (!StartsCharacter(c)) continue;
      if (c != ' ') {
        const float left = x;
        const float right = x + kCell - 2;
        const float top = baseline - kAscent + 2;
        const float bottom = baseline;
        canvas.Line(left, top, right, top, color);
        canvas.Line(left, bottom, right, bottom, color);
        canvas.Line(left, top, left, bottom, color);
        canvas.Line(right, top, right, bottom, color);
      }
      x += kCell;
    }
  }
};

}  // namespace

const TextFace& BoxFace() {
  static const Boxes face;
  return face;
}

}  // namespace standin
