// The scan-out of the emulated display scaled to a window's picture in one
// pass: each source pixel's colour looked up once and written straight into
// the columns it covers, each scaled row made once and copied into every
// window row it covers. Nearest neighbour, picking the very source pixels
// that SDL's scaled blit picks, so the picture is the one a scan-out
// followed by a stretch would show.
#ifndef QUORVANE_PLATFORM_SRC_SDL_SCALED_SCAN_OUT_H
#define QUORVANE_PLATFORM_SRC_SDL_SCALED_SCAN_OUT_H

#include <SupportDefs.h>

#include <vector>

#include "backend/screen_stack.h"

namespace standin::sdl {

// Which source pixel each of `to` places shows, as SDL's stretch picks
// them: steps of from / to in 16.16 fixed point, starting half a step in.
std::vector<int32> NearestSources(int32 from, int32 to);

// Picture rows that a scan-out changed: `rows` of them from `y`.
struct RowBand {
  int32 y = 0;
  int32 rows = 0;
};

class ScaledScanOut {
 public:
  // pixels is the picture's top-left corner in the window's pixels, rows
  // pitchBytes apart; the frame is scaled to width x height there. With
  // `kept`, the picture there is still the one the last run made, so an
  // 8-bit source row that has not changed since (nor the colour table) is
  // left as it is: a frame of the effect leaves many rows as they were.
  // *changed gets the picture rows written, in bands, top first.
  void Run(const ShownFrame& frame, uint32* pixels, int32 pitchBytes, int32 width, int32 height,
           bool kept, std::vector<RowBand>* changed);

 private:
  // The column and row maps for this frame's size and this picture's.
  void Fit(int32 sourceWidth, int32 sourceHeight, int32 width, int32 height);
  // One source row into fRow, scaled across; colourOf(x) is the colour of
  // its pixel x.
  template <typename ColourOf>
  void ExpandRow(ColourOf colourOf);
  // The same from the row's colours in fColours, each looked up once, where
  // each eight picture columns show at most eight source pixels in a row (a
  // picture at least as large as the display): eight columns a step moved
  // into place in one instruction, on processors with AVX2. Into each of
  // `rows` straight when there are any, else into fRow.
  void PermuteRow(const std::vector<uint32*>& rows);

  int32 fSourceWidth = 0, fSourceHeight = 0, fWidth = 0, fHeight = 0;
  // How many picture columns each source column covers (0 when the picture
  // is smaller), and how many picture rows each source row covers.
  std::vector<int32> fColumnRepeats;
  std::vector<int32> fRowRepeats;
  int32 fMostColumnRepeats = 0;
  // For PermuteRow: the first source pixel of each eight columns, and where
  // each of the eight comes from, counted from it.
  bool fPermutable = false;
  std::vector<int32> fBlockFirst;
  std::vector<int32> fBlockOffsets;
  std::vector<uint32> fColours;
  // The window rows the source row being scaled covers.
  std::vector<uint32*> fTargets;
  // The 8-bit frame and colour table the last run scanned out, to tell the
  // rows that changed.
  std::vector<uint8> fLastMemory;
  ColorTable fLastColors{};
  // One scaled row, small enough to stay in the cache while it is copied
  // into each window row it covers; with room for a last wide store.
  std::vector<uint32> fRow;
};

}  // namespace standin::sdl

#endif  // QUORVANE_PLATFORM_SRC_SDL_SCALED_SCAN_OUT_H
