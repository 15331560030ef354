/*
 * Turns a running frame count and the process's processor time into two short lines of text, and
 * paints them as filled squares on a black box. Either Draw goes through Layout, which first lets
 * Sample refresh the lines once a second or more has passed, then fills fRects for that Draw to
 * paint. The lines are kept between samples, while the rectangles are rebuilt at each call.
 */
#include "sdl/fps_overlay.h"

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cstdio>

namespace standin::sdl {

namespace {

constexpr std::chrono::milliseconds kSamplePeriod{1000};
// In the picture's pixels: each font pixel is a 2 x 2 block.
constexpr int kScale = 2;
constexpr int kGlyphWidth = 3;
constexpr int kGlyphHeight = 5;
// 8 pixels from one character to the next: 3 font columns and a blank one, doubled. A line takes
// 14 in the same way, from 5 rows and 2 blank ones.
constexpr int kAdvance = (kGlyphWidth + 1) * kScale;
constexpr int kLineHeight = (kGlyphHeight + 2) * kScale;
constexpr int kMargin = 4;
constexpr int kPadding = 3;

// 3 x 5 glyphs, one row a byte, the leftmost pixel the highest of 3 bits.
struct Glyph {
  char c;
  std::array<uint8, kGlyphHeight> rows;
};

// A character newly used in Lines needs a glyph here, or it shows as a gap.
constexpr Glyph kFont[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}},
    {'3', {7, 1, 7, 1, 7}}, {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}},
    {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 1, 1, 1}}, {'8', {7, 5, 7, 5, 7}},
    {'9', {7, 5, 7, 1, 7}}, {'.', {0, 0, 0, 0, 2}}, {'%', {5, 1, 2, 4, 5}},
    {':', {0, 2, 0, 2, 0}}, {'F', {7, 4, 6, 4, 4}}, {'P', {7, 5, 7, 4, 4}},
    {'S', {7, 4, 7, 1, 7}}, {'C', {7, 4, 4, 4, 7}}, {'U', {5, 5, 5, 5, 7}},
};

const Glyph* GlyphFor(char c) {
  for (const Glyph& glyph : kFont) {
    if (glyph.c == c) return &glyph;
  }
  return nullptr;  // a space, or nothing the font has
}

// User and system time summed over all threads, so the load can pass 100%. A failed query reads as
// 0, and the negative difference that may follow is clamped in Lines.
int64 ProcessorMicroseconds() {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  auto micros = [](const timeval& t) { return int64(t.tv_sec) * 1'000'000 + t.tv_usec; };
  return micros(usage.ru_utime) + micros(usage.ru_stime);
}

void AddText(const std::string& text, int x, int y, std::vector<SDL_Rect>* rects) {
  for (char c : text) {
    if (const Glyph* glyph = GlyphFor(c)) {
      for (int row = 0; row < kGlyphHeight; ++row) {
        for (int column = 0; column < kGlyphWidth; ++column) {
          // Column 0 tests the highest bit: a row of 6, binary 110, lights the left two columns.
          if ((glyph->rows[row] >> (kGlyphWidth - 1 - column) & 1) == 0) continue;
          rects->push_back({x + column * kScale, y + row * kScale, kScale, kScale});
        }
      }
    }
    // Characters without a glyph move on too, which gives the space its width.
    x += kAdvance;
  }
}

}  // namespace

std::vector<std::string> FpsOverlay::Lines(double framesPerSecond, double loadPercent) {
  char fps[32];
  char load[32];
  // The bounds keep the text to a few digits, well inside the 32 bytes.
  std::snprintf(fps, sizeof fps, "FPS: %.1f", std::clamp(framesPerSecond, 0.0, 99999.0));
  std::snprintf(load, sizeof load, "CPU: %.0f%%", std::clamp(loadPercent, 0.0, 99999.0));
  return {fps, load};
}

// The first call only sets the starting point and shows zeros, since a rate needs two readings.
// Later, 90 frames and 0.75 s of processor time over 1.5 s give 60.0 and 50%.
void FpsOverlay::Sample(uint64 frames, Clock::time_point now) {
  const int64 cpu = ProcessorMicroseconds();
  if (!fSampled) {
    fSampled = true;
    fSampleTime = now;
    fSampleFrames = frames;
    fSampleCpu = cpu;
    fLines = Lines(0, 0);
    return;
  }
  const auto elapsed = now - fSampleTime;
  // The starting point stays put here, so the interval goes on growing until it is long enough.
  if (elapsed < kSamplePeriod) return;
  const double seconds = std::chrono::duration<double>(elapsed).count();
  const double made = static_cast<double>(frames - fSampleFrames);
  const double busy = static_cast<double>(cpu - fSampleCpu) / 1e6;
  // As top counts it: 100% is one processor kept busy.
  fLines = Lines(made / seconds, 100.0 * busy / seconds);
  fSampleTime = now;
  fSampleFrames = frames;
  fSampleCpu = cpu;
}

SDL_Rect FpsOverlay::Layout(int x, int y, int pictureHeight, uint64 frames,
                            Clock::time_point now) {
  Sample(frames, now);
  size_t longest = 0;
  for (const std::string& line : fLines) longest = std::max(longest, line.size());
  // The gaps after the last character and the last line are taken off: two lines of 9 characters
  // make 9 * 8 - 2 + 6 = 76 by 2 * 14 - 4 + 6 = 30.
  const int width = static_cast<int>(longest) * kAdvance - kScale + 2 * kPadding;
  const int height = static_cast<int>(fLines.size()) * kLineHeight - 2 * kScale + 2 * kPadding;
  const SDL_Rect box{x + kMargin, y + pictureHeight - kMargin - height, width, height};

  fRects.clear();
  for (size_t i = 0; i < fLines.size(); ++i) {
    AddText(fLines[i], box.x + kPadding, box.y + kPadding + static_cast<int>(i) * kLineHeight,
            &fRects);
  }
  return box;
}

void FpsOverlay::Draw(SDL_Renderer* renderer, int pictureHeight, uint64 frames,
                      Clock::time_point now) {
  // Layout has to run before the painting, as it fills fRects.
  const SDL_Rect box = Layout(0, 0, pictureHeight, frames, now);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderFillRect(renderer, &box);
  SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
  SDL_RenderFillRects(renderer, fRects.data(), static_cast<int>(fRects.size()));
}

void FpsOverlay::Draw(SDL_Surface* surface, const SDL_Rect& picture, uint64 frames,
                      Clock::time_point now) {
  const SDL_Rect box = Layout(picture.x, picture.y, picture.h, frames, now);
  SDL_FillRect(surface, &box, SDL_MapRGB(surface->format, 0, 0, 0));
  SDL_FillRects(surface, fRects.data(), static_cast<int>(fRects.size()),
                SDL_MapRGB(surface->format, 255, 255, 255));
}

}  // namespace standin::sdl
