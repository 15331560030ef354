// A small bold pixel font, just the letters the project's mask images spell.
#ifndef QUORVANE_TOOLS_PIXEL_FONT_H
#define QUORVANE_TOOLS_PIXEL_FONT_H

constexpr int GLYPH_WIDTH = 7;
constexpr int GLYPH_HEIGHT = 10;  // cap height 9 rows, one more for Q's tail
constexpr int GLYPH_ADVANCE = GLYPH_WIDTH + 1;

struct Glyph {
  char letter;
  const char* rows[GLYPH_HEIGHT];  // '#' set, '.' clear, GLYPH_WIDTH each
};

// The glyph of a letter, or nullptr when the font has none.
const Glyph* find_glyph(char letter);

#endif  // QUORVANE_TOOLS_PIXEL_FONT_H
