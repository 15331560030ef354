// The scan-out of the emulated display scaled to a window's picture in one
// pass: each source pixel's colour looked up once and written straight into
// the columns it covers, each scaled row made once and copied into every
// window row it covers. Nearest neighbour, picking the very source pixels
// that SDL's scaled blit picks, so the picture is the one a scan-out
// followed by a stretch would show; or smooth, each pixel blended from the
// four source pixels around it (bilinear), in the same one pass.
#ifndef QUORVANE_PLATFORM_SRC_SDL_SCALED_SCAN_OUT_H
#define QUORVANE_PLATFORM_SRC_SDL_SCALED_SCAN_OUT_H

#include <SupportDefs.h>

#include <vector>

#include "backend/screen_stack.h"
#include "sdl/scan_out.h"

namespace standin::sdl {

// Which source pixel each of `to` places shows, as SDL's stretch picks
// them: steps of from / to in 16.16 fixed point, starting half a step in.
std::vector<int32> NearestSources(int32 from, int32 to);

// For a smooth picture: place i of `count` from `offset` in a picture of
// `to` shows source pixels `first` and first + 1, the second weighted
// weight / 256. Each place's centre is mapped onto the source (the pixel
// centres of both lined up), clamped to the source's edges.
struct LinearTap {
  int32 first = 0;
  int32 weight = 0;
  bool operator==(const LinearTap&) const = default;
};
std::vector<LinearTap> LinearTaps(int32 from, int32 to, int32 offset, int32 count);

// The part of a picture scaled whole to fullWidth x fullHeight that a run
// makes: width x height of it from (x, y). A picture that fills a window of
// another shape is larger than the window, and only what shows is made.
struct PicturePart {
  int32 fullWidth = 0;
  int32 fullHeight = 0;
  int32 x = 0;
  int32 y = 0;
  int32 width = 0;
  int32 height = 0;
  bool operator==(const PicturePart&) const = default;
};

// Picture rows that a scan-out changed: `rows` of them from `y`.
struct RowBand {
  int32 y = 0;
  int32 rows = 0;
};

// The picture rows of `part` (in its own coordinates, top first, in
// bands) that show a source row marked in `changed` (one mark a row of a
// source sourceHeight rows high): those the nearest picture copies it
// into, or for a smooth one those that blend it with the row beside it.
// Everything else of the picture is as it was when no marked row was.
std::vector<RowBand> RowsShowing(int32 sourceHeight, const PicturePart& part, bool smooth,
                                 const std::vector<bool>& changed);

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
  // The same for `part` of the picture, at pixels, and smooth where asked.
  void Run(const ShownFrame& frame, uint32* pixels, int32 pitchBytes, const PicturePart& part,
           bool smooth, bool kept, std::vector<RowBand>* changed);

 private:
  // The column and row maps for this frame's size and this picture's.
  void Fit(int32 sourceWidth, int32 sourceHeight, const PicturePart& part);
  void FitSmooth(int32 sourceWidth, int32 sourceHeight, const PicturePart& part);
  void RunSmooth(const ShownFrame& frame, uint32* pixels, int32 pitchBytes, bool kept,
                 std::vector<RowBand>* changed);
  // Source row `y` scanned out and blended across into the smooth row
  // cache's entry `slot`.
  void BlendAcross(const ShownFrame& frame, const PixelTable& table, int32 y, int32 slot);
  // The same from fColours, eight columns a step.
  void PermuteAcross(uint32* out);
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
  PicturePart fPart;
  // The smooth maps, for fSmoothPart of a source of fSmoothWidth x
  // fSmoothHeight: each column's two source pixels and their weights as
  // the blend takes them, and each row's taps.
  int32 fSmoothWidth = 0, fSmoothHeight = 0;
  PicturePart fSmoothPart;
  std::vector<int32> fColumnFirst;
  std::vector<int16> fColumnWeights;  // (256 - w, w) for each column
  std::vector<LinearTap> fRowTaps;
  // For processors with AVX2, as for PermuteRow: each eight columns' first
  // source pixel, where each column's pair starts from it, and the eight
  // weights of the second of each pair, four channels each, laid out as
  // the blend's halves take them (columns 0, 1, 4, 5, then 2, 3, 6, 7).
  bool fSmoothPermutable = false;
  std::vector<int32> fSmoothFirst;
  std::vector<int32> fSmoothOffsets;
  std::vector<int16> fSmoothWeights;
  // Two source rows blended across, and which rows they are (-1: none).
  std::vector<uint32> fAcross[2];
  int32 fAcrossRow[2] = {-1, -1};
  std::vector<bool> fRowChanged;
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
