/*
 * Turns a text description into a MaskPicture, one command per line. draw_description strips
 * comments, splits each line into words and passes them to run_command, which checks all the
 * values before it changes the picture. The palette, the pen and the pixels carry over from line
 * to line, so the order of the lines matters. The work is done on a local picture that is copied
 * to the caller's only at the end, so a failed description leaves the caller's picture untouched.
 * An error message starts at the innermost check and gains the line number and then the path on
 * its way out.
 */
#include "mask_desc.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "pixel_font.h"

namespace {

using Words = std::vector<std::string>;

// The whole word has to be used up, so "12x" fails, as do an empty word, a leading plus sign and a
// number too large for an int.
bool to_int(const std::string& word, int& value) {
  const char* end = word.data() + word.size();
  const auto result = std::from_chars(word.data(), end, value);
  return result.ec == std::errc() && result.ptr == end;
}

// Reads words[1..] as numbers, each within [low, high].
bool numbers(const Words& words, size_t count, int low, int high, std::vector<int>& out, std::string& error) {
  out.clear();
  for (size_t i = 1; i <= count; i++) {
    int value = 0;
    if (!to_int(words[i], value) || value < low || value > high) {
      error = "'" + words[i] + "' is not a whole number from " + std::to_string(low) + " to " + std::to_string(high);
      return false;
    }
    out.push_back(value);
  }
  return true;
}

// Expects a glyph for each letter; run_command checks that beforehand. x and y are the top left
// corner of the first letter, and each '#' becomes a square of scale by scale pixels: at scale 2
// column 3 covers left + 6 and left + 7.
void draw_text(MaskPicture& picture, int x, int y, int scale, const std::string& word, uint8_t pen) {
  for (size_t n = 0; n < word.size(); n++) {
    const Glyph* glyph = find_glyph(word[n]);
    const int left = x + static_cast<int>(n) * GLYPH_ADVANCE * scale;
    for (int row = 0; row < GLYPH_HEIGHT; row++) {
      for (int col = 0; col < GLYPH_WIDTH; col++) {
        if (glyph->rows[row][col] != '#') continue;
        for (int dy = 0; dy < scale; dy++) {
          for (int dx = 0; dx < scale; dx++) picture.plot(left + col * scale + dx, y + row * scale + dy, pen);
        }
      }
    }
  }
}

void draw_ring(MaskPicture& picture, int cx, int cy, int outer, int inner, uint8_t pen) {
  // Doubled coordinates keep pixel centres whole, so the test is exact.
  for (int y = 0; y < MASK_SIDE; y++) {
    for (int x = 0; x < MASK_SIDE; x++) {
      // The centre of pixel x is at x + 0.5, doubled 2x + 1. For x = 12 and cx = 10 dx is 5,
      // meaning 2.5 pixels. Since the distances are doubled, the squared radii are multiplied by
      // 4; both edges belong to the ring.
      const long dx = 2L * x + 1 - 2L * cx;
      const long dy = 2L * y + 1 - 2L * cy;
      const long d2 = dx * dx + dy * dy;
      if (d2 >= 4L * inner * inner && d2 <= 4L * outer * outer) picture.plot(x, y, pen);
    }
  }
}

void draw_star(MaskPicture& picture, int cx, int cy, int outer, int inner, int points, uint8_t pen) {
  const double pi = std::acos(-1.0);
  std::vector<double> vx, vy;
  for (int k = 0; k < 2 * points; k++) {
    // The corners alternate between the outer and the inner radius. With y growing downwards, -pi
    // / 2 makes the first tip point up; five points give ten corners 36 degrees apart.
    const double angle = -pi / 2 + k * pi / points;
    const double radius = (k % 2 == 0) ? outer : inner;
    vx.push_back(cx + radius * std::cos(angle));
    vy.push_back(cy + radius * std::sin(angle));
  }
  // Even-odd rule on each pixel centre.
  const size_t corners = vx.size();
  for (int y = 0; y < MASK_SIDE; y++) {
    for (int x = 0; x < MASK_SIDE; x++) {
      const double px = x + 0.5, py = y + 0.5;
      bool inside = false;
      // j trails one corner behind i and starts at the last one, so the edge that closes the
      // outline is included.
      for (size_t i = 0, j = corners - 1; i < corners; j = i++) {
        // The first half holds only if the edge's ends lie on different sides of the row, which
        // also keeps the division below away from zero on level edges. A corner exactly on the row
        // counts for one side only, so it is not crossed twice by mistake.
        if ((vy[i] > py) != (vy[j] > py) && px < (vx[j] - vx[i]) * (py - vy[i]) / (vy[j] - vy[i]) + vx[i]) {
          inside = !inside;
        }
      }
      if (inside) picture.plot(x, y, pen);
    }
  }
}

struct Command {
  const char* name;
  size_t arguments;
};

// run_command picks its branch by name, and its last branch takes whatever is left, now ring and
// star. A new entry here needs a branch of its own before that one.
const Command kCommands[] = {{"palette", 6}, {"pen", 1}, {"text", 4}, {"ring", 4}, {"star", 5}};

// Carries out one command line on picture; pen is the drawing state.
bool run_command(const Words& words, MaskPicture& picture, uint8_t& pen, std::string& error) {
  const Command* command = nullptr;
  for (const Command& c : kCommands) {
    if (words[0] == c.name) command = &c;
  }
  if (command == nullptr) {
    error = "unknown command '" + words[0] + "'";
    return false;
  }
  // Has to come before the branches, which read words[1] and onwards without looking at the size.
  if (words.size() - 1 != command->arguments) {
    error = words[0] + " takes " + std::to_string(command->arguments) + " values, not " +
            std::to_string(words.size() - 1);
    return false;
  }

  constexpr int kFar = 4096;  // generous bound for positions and sizes
  std::vector<int> v;
  if (words[0] == "palette") {
    if (!numbers(words, 6, 0, 255, v, error)) return false;
    for (int i = 0; i < 256; i++) {
      // Blends from the first colour at entry 0 to the second at entry 255, dropping fractions:
      // from 10 to 20, entry 128 gets 10 + 10 * 128 / 255 = 15.
      for (int c = 0; c < 3; c++) picture.palette[3 * i + c] = static_cast<uint8_t>(v[c] + (v[c + 3] - v[c]) * i / 255);
    }
  } else if (words[0] == "pen") {
    if (!numbers(words, 1, 0, 255, v, error)) return false;
    pen = static_cast<uint8_t>(v[0]);
  } else if (words[0] == "text") {
    if (!numbers(words, 2, -kFar, kFar, v, error)) return false;
    int scale = 0;
    if (!to_int(words[3], scale) || scale < 1 || scale > 64) {
      error = "scale '" + words[3] + "' is not a whole number from 1 to 64";
      return false;
    }
    // All letters are checked before the first is drawn, because draw_text uses the glyph pointers
    // as they come.
    for (char letter : words[4]) {
      if (find_glyph(letter) == nullptr) {
        error = std::string("the font has no letter '") + letter + "'";
        return false;
      }
    }
    draw_text(picture, v[0], v[1], scale, words[4], pen);
  } else {
    if (!numbers(words, command->arguments, -kFar, kFar, v, error)) return false;
    // v holds the centre x and y, the outer radius and the inner radius, and for a star the number
    // of points. An inner radius of 0 is allowed and makes a ring a full disc.
    if (v[3] < 0 || v[2] <= v[3]) {
      error = "the outer radius must be larger than the inner one, which must not be negative";
      return false;
    }
    if (words[0] == "ring") {
      draw_ring(picture, v[0], v[1], v[2], v[3], pen);
    } else {
      if (v[4] < 3 || v[4] > 64) {
        error = "a star has 3 to 64 points";
        return false;
      }
      draw_star(picture, v[0], v[1], v[2], v[3], v[4], pen);
    }
  }
  return true;
}

}  // namespace

bool draw_description(std::istream& in, MaskPicture& picture, std::string& error) {
  MaskPicture drawn;
  uint8_t pen = 255;
  std::string line;
  for (int number = 1; std::getline(in, line); number++) {
    // A '#' starts a comment wherever it stands, even inside a word, so text cannot contain one.
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream words_in(line);
    Words words;
    for (std::string word; words_in >> word;) words.push_back(word);
    // Blank and comment lines are skipped but still counted, so the number in an error is the one
    // an editor shows.
    if (words.empty()) continue;
    if (!run_command(words, drawn, pen, error)) {
      error = "line " + std::to_string(number) + ": " + error;
      return false;
    }
  }
  // A folder opens like a file and then fails to read.
  if (in.bad()) {
    error = "cannot read the description";
    return false;
  }
  picture = drawn;
  return true;
}

bool draw_description_file(const std::string& path, MaskPicture& picture, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  if (!draw_description(in, picture, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}
