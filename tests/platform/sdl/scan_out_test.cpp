// The desktop display's scan-out of an 8-bit frame: every pixel its index's
// colour, whatever the width, the row pitch or the pixel's place in a step.
#include <gtest/gtest.h>

#ifdef QUORVANE_WITH_SDL

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "sdl/scaled_scan_out.h"
#include "sdl/scan_out.h"

namespace {

using standin::sdl::ConvertIndexed;
using standin::sdl::MakePixelTable;
using standin::sdl::PixelTable;
using standin::sdl::ScanForm;
using standin::sdl::ScanFormSupported;

constexpr uint32 kUntouched = 0x12345678;

standin::ColorTable RandomColors(std::mt19937& random) {
  standin::ColorTable colors{};
  for (rgb_color& c : colors) {
    c = rgb_color{uint8(random()), uint8(random()), uint8(random()), uint8(random())};
  }
  return colors;
}

TEST(SdlScanOutTest, TheTableIsOpaqueRedGreenBlue) {
  standin::ColorTable colors{};
  colors[0] = rgb_color{0, 0, 0, 0};
  colors[7] = rgb_color{0x12, 0x34, 0x56, 0};
  colors[255] = rgb_color{255, 255, 255, 17};
  const PixelTable table = MakePixelTable(colors);
  EXPECT_EQ(table[0], 0xff000000u);
  EXPECT_EQ(table[7], 0xff123456u);
  EXPECT_EQ(table[255], 0xffffffffu) << "the alpha byte of the table is not the picture's";
}

TEST(SdlScanOutTest, EveryPixelIsItsIndexsColourAndThePaddingIsLeftAlone) {
  std::mt19937 random(7);
  const PixelTable table = MakePixelTable(RandomColors(random));
  struct Case {
    int32 width, height, stride, pitchPixels;
  };
  // Widths below, at and past a step, rows that start off the vector
  // alignment (an odd pitch) so that a row has a head, a body and a tail,
  // and the display's own.
  const Case cases[] = {{1, 3, 1, 1}, {7, 2, 9, 8}, {8, 2, 8, 8}, {9, 3, 16, 11},
                        {17, 2, 17, 20}, {40, 3, 40, 41}, {53, 3, 55, 57},
                        {640, 480, 640, 640}};
  for (const ScanForm form : {ScanForm::kPortable, ScanForm::kWide}) {
    if (!ScanFormSupported(form)) continue;
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.width << " x " << c.height
                                      << (form == ScanForm::kWide ? ", wide form" : ""));
      std::vector<uint8> memory(static_cast<size_t>(c.stride) * c.height);
      for (uint8& byte : memory) byte = uint8(random());
      std::vector<uint32> pixels(static_cast<size_t>(c.pitchPixels) * c.height, kUntouched);
      ConvertIndexed(memory.data(), c.width, c.height, c.stride, table, pixels.data(),
                     c.pitchPixels * 4, form);
      for (int32 y = 0; y < c.height; ++y) {
        for (int32 x = 0; x < c.pitchPixels; ++x) {
          const uint32 want =
              x < c.width ? table[memory[static_cast<size_t>(y) * c.stride + x]] : kUntouched;
          ASSERT_EQ(pixels[static_cast<size_t>(y) * c.pitchPixels + x], want)
              << "at " << x << ", " << y;
        }
      }
    }
  }
}

TEST(SdlScanOutTest, AShownFrameGoesThroughItsOwnColourTable) {
  std::mt19937 random(3);
  standin::ShownFrame frame;
  frame.mode.width = 640;
  frame.mode.height = 480;
  frame.mode.bitsPerPixel = 8;
  std::vector<uint8> memory(frame.mode.Bytes());
  for (uint8& byte : memory) byte = uint8(random());
  frame.memory = memory.data();
  frame.bytes = memory.size();
  frame.colors = RandomColors(random);
  std::vector<uint32> pixels(memory.size());
  standin::sdl::ScanOut(frame, pixels.data(), 640 * 4);
  const PixelTable table = MakePixelTable(frame.colors);
  for (size_t i = 0; i < pixels.size(); ++i) ASSERT_EQ(pixels[i], table[memory[i]]) << i;
}

standin::ShownFrame NoisyFrame(std::mt19937& random, std::vector<uint8>* memory,
                               int32 bitsPerPixel = 8) {
  standin::ShownFrame frame;
  frame.mode.width = 640;
  frame.mode.height = 480;
  frame.mode.bitsPerPixel = bitsPerPixel;
  memory->resize(frame.mode.Bytes());
  for (uint8& byte : *memory) byte = uint8(random());
  frame.memory = memory->data();
  frame.bytes = memory->size();
  frame.colors = RandomColors(random);
  return frame;
}

// The picture as the scan-out and SDL's stretch of it made it: the frame
// into a 640 x 480 picture, that blitted scaled onto the window's surface.
std::vector<uint32> StretchedBySdl(const standin::ShownFrame& frame, int32 width, int32 height) {
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, frame.mode.width, frame.mode.height,
                                                        32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* window = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32,
                                                       SDL_PIXELFORMAT_ARGB8888);
  std::vector<uint32> pixels;
  if (picture == nullptr || window == nullptr) return pixels;
  SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
  standin::sdl::ScanOut(frame, static_cast<uint32*>(picture->pixels), picture->pitch);
  SDL_Rect to{0, 0, width, height};
  SDL_BlitScaled(picture, nullptr, window, &to);
  for (int32 y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const uint32*>(static_cast<const uint8*>(window->pixels) +
                                                      static_cast<size_t>(y) * window->pitch);
    pixels.insert(pixels.end(), row, row + width);
  }
  SDL_FreeSurface(picture);
  SDL_FreeSurface(window);
  return pixels;
}

TEST(SdlScaledScanOutTest, ThePictureIsTheOneSdlsStretchOfTheScanOutShows) {
  std::mt19937 random(11);
  // The screens people run it on (2.25 and 4.5 times), a window a pixel off
  // a whole scale, odd sizes, and pictures smaller than the display.
  const struct {
    int32 width, height;
  } sizes[] = {{1440, 1080}, {2880, 2160}, {1280, 960}, {1281, 961}, {1919, 1079},
               {701, 523},   {640, 481},   {5120, 3840}, {6000, 4500}, {320, 240}, {97, 61}};
  for (const int32 bits : {8, 16, 32}) {
    std::vector<uint8> memory;
    const standin::ShownFrame frame = NoisyFrame(random, &memory, bits);
    standin::sdl::ScaledScanOut scaler;
    for (const auto& size : sizes) {
      SCOPED_TRACE(testing::Message() << size.width << " x " << size.height << ", " << bits
                                      << " bits");
      const std::vector<uint32> want = StretchedBySdl(frame, size.width, size.height);
      ASSERT_EQ(want.size(), static_cast<size_t>(size.width) * size.height);
      // An odd pitch and a corner off the vector alignment, as a picture
      // between bars may have, and rows on 32-byte boundaries, as a window
      // system's shared memory has them; the padding is left alone.
      for (const bool aligned : {false, true}) {
        SCOPED_TRACE(aligned ? "aligned rows" : "rows off the alignment");
        const int32 pitchPixels = aligned ? (size.width + 7) / 8 * 8 + 8 : size.width + 3;
        std::vector<uint32> window(static_cast<size_t>(pitchPixels) * size.height + 8, kUntouched);
        uint32* corner = window.data() + 1;
        if (aligned) {
          while (reinterpret_cast<uintptr_t>(corner) % 32 != 0) ++corner;
        }
        std::vector<standin::sdl::RowBand> changed;
        scaler.Run(frame, corner, pitchPixels * 4, size.width, size.height, false, &changed);
        ASSERT_EQ(changed.size(), 1u);
        EXPECT_EQ(changed[0].y, 0);
        EXPECT_EQ(changed[0].rows, size.height);
        for (int32 y = 0; y < size.height; ++y) {
          const uint32* got = corner + static_cast<size_t>(y) * pitchPixels;
          const uint32* expected = want.data() + static_cast<size_t>(y) * size.width;
          const auto [at, _] = std::mismatch(got, got + size.width, expected);
          ASSERT_EQ(at, got + size.width) << "first difference at " << (at - got) << ", " << y;
          for (int32 x = size.width; x < pitchPixels; ++x) ASSERT_EQ(got[x], kUntouched);
        }
        EXPECT_EQ(window[0], kUntouched);
      }
    }
  }
}

TEST(SdlScaledScanOutTest, AKeptPictureHasOnlyItsChangedRowsWrittenAndTold) {
  std::mt19937 random(13);
  std::vector<uint8> memory;
  standin::ShownFrame frame = NoisyFrame(random, &memory);
  constexpr int32 kWidth = 1440, kHeight = 1080;
  standin::sdl::ScaledScanOut scaler;
  std::vector<uint32> window(static_cast<size_t>(kWidth) * kHeight + 8);
  uint32* corner = window.data();
  while (reinterpret_cast<uintptr_t>(corner) % 32 != 0) ++corner;
  std::vector<standin::sdl::RowBand> changed;
  scaler.Run(frame, corner, kWidth * 4, kWidth, kHeight, false, &changed);

  // The picture rows each source row shows.
  const std::vector<int32> sources = standin::sdl::NearestSources(480, kHeight);
  auto bandOf = [&](int32 first, int32 last) {
    const int32 top = int32(std::find(sources.begin(), sources.end(), first) - sources.begin());
    const int32 end = int32(std::find(sources.begin(), sources.end(), last + 1) - sources.begin());
    return std::pair<int32, int32>(top, end - top);
  };
  struct Case {
    const char* what;
    std::vector<int32> rows;  // source rows given new pixels
    bool newColours;
    bool kept;
    std::vector<std::pair<int32, int32>> told;  // (first picture row, rows)
  };
  const Case cases[] = {
      {"nothing changed", {}, false, true, {}},
      {"two runs of rows", {10, 200, 201, 202, 203}, false, true, {bandOf(10, 10), bandOf(200, 203)}},
      {"the first and the last row", {0, 479}, false, true, {bandOf(0, 0), bandOf(479, 479)}},
      {"new colours", {}, true, true, {{0, kHeight}}},
      {"a picture not kept", {}, false, false, {{0, kHeight}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const int32 row : c.rows) {
      for (int32 x = 0; x < 640; ++x) memory[static_cast<size_t>(row) * 640 + x] = uint8(random());
    }
    if (c.newColours) frame.colors = RandomColors(random);
    scaler.Run(frame, corner, kWidth * 4, kWidth, kHeight, c.kept, &changed);
    std::vector<std::pair<int32, int32>> told;
    for (const auto& band : changed) told.emplace_back(band.y, band.rows);
    EXPECT_EQ(told, c.told);
    // Whatever was left alone, the picture is the whole frame's.
    const std::vector<uint32> want = StretchedBySdl(frame, kWidth, kHeight);
    ASSERT_TRUE(std::equal(want.begin(), want.end(), corner));
  }
}

TEST(SdlScaledScanOutTest, EachSourcePixelCoversTwoOrThreeColumnsOnAFullHdScreen) {
  const std::vector<int32> sources = standin::sdl::NearestSources(640, 1440);
  std::vector<int32> covered(640, 0);
  for (const int32 source : sources) ++covered[static_cast<size_t>(source)];
  for (const int32 columns : covered) EXPECT_TRUE(columns == 2 || columns == 3) << columns;
}

using standin::sdl::LinearTap;
using standin::sdl::LinearTaps;
using standin::sdl::PicturePart;

// The source pixels around a place's centre as plain arithmetic says:
// the centre mapped onto the source, the pixel before it and how far on.
LinearTap ReferenceTap(int32 from, int32 to, int32 place) {
  const double centre = (place + 0.5) * from / to - 0.5;
  if (centre <= 0) return LinearTap{0, 0};
  int32 first = static_cast<int32>(std::floor(centre));
  int32 weight = static_cast<int32>(std::lround((centre - first) * 256));
  if (weight == 256) {
    ++first;
    weight = 0;
  }
  if (first >= from - 1) return LinearTap{from - 1, 0};
  return LinearTap{first, weight};
}

TEST(SdlSmoothScanOutTest, EachPlaceBlendsTheTwoSourcePixelsAroundItsCentre) {
  struct Case {
    int32 from, to, offset, count;
    std::vector<LinearTap> want;  // empty: as the reference says
  };
  const Case cases[] = {
      // Twice the size: a quarter and three quarters of the way, the edges
      // held at the edge pixels.
      {2, 4, 0, 4, {{0, 0}, {0, 64}, {0, 192}, {1, 0}}},
      // The same size: each place its own pixel, nothing blended.
      {5, 5, 0, 5, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
      // Half the size: the middle between two pixels.
      {4, 2, 0, 2, {{0, 128}, {2, 128}}},
      // A part from an offset is those places of the whole.
      {2, 4, 2, 2, {{0, 192}, {1, 0}}},
      // The screens: 2.25 and 4.5 times, filling 16:9 and portrait, and odd.
      {640, 1440, 0, 1440, {}}, {480, 2160, 0, 2160, {}}, {480, 1440, 180, 1080, {}},
      {640, 2560, 740, 1080, {}}, {641, 1919, 3, 900, {}}, {480, 97, 0, 97, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " to " << c.to << " from " << c.offset);
    const std::vector<LinearTap> taps = LinearTaps(c.from, c.to, c.offset, c.count);
    ASSERT_EQ(taps.size(), static_cast<size_t>(c.count));
    if (!c.want.empty()) {
      EXPECT_EQ(taps, c.want);
    }
    for (int32 i = 0; i < c.count; ++i) {
      // The fixed point's rounding may move a weight by one 256th.
      const LinearTap want = ReferenceTap(c.from, c.to, c.offset + i);
      const int32 got = taps[i].first * 256 + taps[i].weight;
      ASSERT_NEAR(got, want.first * 256 + want.weight, 1) << "place " << i;
      ASSERT_LT(taps[i].weight, 256);
      ASSERT_LE(taps[i].first, c.from - 1);
    }
  }
}

// Run into a buffer of the part's size, rows on 32-byte boundaries or, as
// a picture between bars may have them, off them.
std::vector<uint32> Scaled(const standin::ShownFrame& frame, const PicturePart& part, bool smooth,
                           bool aligned = true) {
  standin::sdl::ScaledScanOut scaler;
  const int32 pitch = aligned ? (part.width + 7) / 8 * 8 : part.width + 1;
  std::vector<uint32> buffer(static_cast<size_t>(pitch) * part.height + 8, kUntouched);
  uint32* corner = buffer.data();
  while (reinterpret_cast<uintptr_t>(corner) % 32 != 0) ++corner;
  if (!aligned) ++corner;
  std::vector<standin::sdl::RowBand> changed;
  scaler.Run(frame, corner, pitch * 4, part, smooth, false, &changed);
  std::vector<uint32> pixels;
  for (int32 y = 0; y < part.height; ++y) {
    const uint32* row = corner + static_cast<size_t>(y) * pitch;
    pixels.insert(pixels.end(), row, row + part.width);
  }
  return pixels;
}

PicturePart Whole(int32 width, int32 height) {
  return PicturePart{width, height, 0, 0, width, height};
}

TEST(SdlSmoothScanOutTest, APartOfThePictureIsThatPartOfTheWholeOne) {
  std::mt19937 random(17);
  // Filling 16:9 (the top and bottom cut), portrait (the sides cut), a
  // window a little less tall than the display, and odd offsets.
  const PicturePart parts[] = {{1920, 1440, 0, 180, 1920, 1080},
                               {2560, 1920, 740, 0, 1080, 1920},
                               {640, 480, 0, 40, 640, 400},
                               {1281, 961, 3, 5, 101, 57}};
  for (const int32 bits : {8, 32}) {
    std::vector<uint8> memory;
    const standin::ShownFrame frame = NoisyFrame(random, &memory, bits);
    for (const PicturePart& part : parts) {
      for (const bool smooth : {false, true}) {
        SCOPED_TRACE(testing::Message() << part.fullWidth << " x " << part.fullHeight << " from "
                                        << part.x << ", " << part.y << ", " << bits << " bits"
                                        << (smooth ? ", smooth" : ""));
        const std::vector<uint32> whole =
            Scaled(frame, Whole(part.fullWidth, part.fullHeight), smooth);
        const std::vector<uint32> got = Scaled(frame, part, smooth);
        for (int32 y = 0; y < part.height; ++y) {
          const uint32* want =
              whole.data() + static_cast<size_t>(part.y + y) * part.fullWidth + part.x;
          const uint32* row = got.data() + static_cast<size_t>(y) * part.width;
          const auto [at, _] = std::mismatch(row, row + part.width, want);
          ASSERT_EQ(at, row + part.width) << "first difference at " << (at - row) << ", " << y;
        }
      }
    }
  }
}

// One channel of the picture bilinear filtering makes, by plain arithmetic.
double ReferenceChannel(const std::vector<uint32>& source, int32 sw, int32 sh, double cx, double cy,
                        int shift) {
  auto at = [&](int32 x, int32 y) {
    x = std::clamp(x, 0, sw - 1);
    y = std::clamp(y, 0, sh - 1);
    return double((source[static_cast<size_t>(y) * sw + x] >> shift) & 0xff);
  };
  cx = std::clamp(cx, 0.0, double(sw - 1));
  cy = std::clamp(cy, 0.0, double(sh - 1));
  const int32 x0 = int32(std::floor(cx)), y0 = int32(std::floor(cy));
  const double fx = cx - x0, fy = cy - y0;
  const double top = at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx;
  const double bottom = at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx;
  return top * (1 - fy) + bottom * fy;
}

TEST(SdlSmoothScanOutTest, EachPixelIsTheBilinearBlendOfTheFourAroundIt) {
  std::mt19937 random(19);
  std::vector<uint8> memory;
  const standin::ShownFrame frame = NoisyFrame(random, &memory);
  std::vector<uint32> source(memory.size());
  standin::sdl::ScanOut(frame, source.data(), 640 * 4);
  const PicturePart parts[] = {Whole(1440, 1080), Whole(701, 523), Whole(97, 61),
                               {2560, 1920, 740, 0, 1080, 1920}};
  for (const PicturePart& part : parts) {
    SCOPED_TRACE(testing::Message() << part.fullWidth << " x " << part.fullHeight << " from "
                                    << part.x);
    const std::vector<uint32> got = Scaled(frame, part, true);
    EXPECT_EQ(Scaled(frame, part, true, false), got) << "rows off the alignment";
    for (int32 y = 0; y < part.height; ++y) {
      const double cy = (part.y + y + 0.5) * 480 / part.fullHeight - 0.5;
      for (int32 x = 0; x < part.width; ++x) {
        const double cx = (part.x + x + 0.5) * 640 / part.fullWidth - 0.5;
        const uint32 pixel = got[static_cast<size_t>(y) * part.width + x];
        ASSERT_EQ(pixel >> 24, 0xffu) << x << ", " << y;
        for (const int shift : {0, 8, 16}) {
          // Two rounded 8-bit weights and two truncations: two steps off.
          ASSERT_NEAR(double((pixel >> shift) & 0xff),
                      ReferenceChannel(source, 640, 480, cx, cy, shift), 2.5)
              << x << ", " << y << ", bits from " << shift;
        }
      }
    }
  }
}

// The bands a run told of, as (first row, rows).
std::vector<std::pair<int32, int32>> Told(const std::vector<standin::sdl::RowBand>& changed) {
  std::vector<std::pair<int32, int32>> told;
  for (const standin::sdl::RowBand& band : changed) told.emplace_back(band.y, band.rows);
  return told;
}

TEST(SdlSmoothScanOutTest, AKeptPictureHasOnlyTheRowsOfItsChangedRowsWrittenAndTold) {
  std::mt19937 random(23);
  std::vector<uint8> memory;
  standin::ShownFrame frame = NoisyFrame(random, &memory);
  const PicturePart part{1920, 1440, 0, 180, 1920, 1080};
  standin::sdl::ScaledScanOut scaler;
  const int32 pitch = part.width;
  std::vector<uint32> window(static_cast<size_t>(pitch) * part.height + 8);
  uint32* corner = window.data();
  while (reinterpret_cast<uintptr_t>(corner) % 32 != 0) ++corner;
  std::vector<standin::sdl::RowBand> changed;
  scaler.Run(frame, corner, pitch * 4, part, true, false, &changed);
  const std::vector<LinearTap> taps = LinearTaps(480, part.fullHeight, part.y, part.height);
  // The picture rows that show source row `row`, in bands.
  auto shows = [&](const std::vector<int32>& rows) {
    std::vector<std::pair<int32, int32>> bands;
    for (int32 y = 0; y < part.height; ++y) {
      const LinearTap& tap = taps[y];
      bool hit = false;
      for (const int32 row : rows) {
        hit = hit || tap.first == row || (tap.weight > 0 && tap.first + 1 == row);
      }
      if (!hit) continue;
      if (!bands.empty() && bands.back().first + bands.back().second == y) {
        ++bands.back().second;
      } else {
        bands.emplace_back(y, 1);
      }
    }
    return bands;
  };
  struct Case {
    const char* what;
    std::vector<int32> rows;
    bool kept;
    std::vector<std::pair<int32, int32>> told;
  };
  const Case cases[] = {
      {"nothing changed", {}, true, {}},
      {"a row in the middle", {200}, true, shows({200})},
      {"rows cut off above the part, and the first shown", {10, 60}, true, shows({10, 60})},
      {"a picture not kept", {}, false, {{0, part.height}}},
  };
  EXPECT_TRUE(shows({10}).empty()) << "row 10 is above what the part shows";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const int32 row : c.rows) {
      uint8* pixels = memory.data() + static_cast<size_t>(row) * 640;
      std::generate(pixels, pixels + 640, [&] { return uint8(random()); });
    }
    scaler.Run(frame, corner, pitch * 4, part, true, c.kept, &changed);
    EXPECT_EQ(Told(changed), c.told);
    // Whatever was left alone, the picture is the one a fresh run makes.
    const std::vector<uint32> fresh = Scaled(frame, part, true);
    ASSERT_TRUE(std::equal(fresh.begin(), fresh.end(), corner));
  }
}

// What a compositor is told changed between two frames: exactly the
// picture rows that differ, for a fitted or filling picture, nearest or
// smooth, whatever the source rows that changed (the first, the last, a
// pair, rows cut off above a filling part). A row left out would leave an
// old row on the screen.
TEST(SdlScaledScanOutTest, TheRowsShowingChangedSourceRowsAreTheRowsThatDiffer) {
  std::mt19937 random(29);
  struct Case {
    const char* what;
    PicturePart part;
    bool smooth;
  };
  const Case cases[] = {
      {"fitted to full HD", Whole(1440, 1080), false},
      {"fitted to full HD, smooth", Whole(1440, 1080), true},
      {"filling full HD", PicturePart{1920, 1440, 0, 180, 1920, 1080}, false},
      {"filling full HD, smooth", PicturePart{1920, 1440, 0, 180, 1920, 1080}, true},
      {"filling 1280 x 1024, smooth", PicturePart{1365, 1024, 42, 0, 1280, 1024}, true},
      {"smaller than the display", Whole(400, 300), false},
      {"smaller than the display, smooth", Whole(400, 300), true},
  };
  const std::vector<std::vector<int32>> changes = {{}, {0}, {479}, {200, 201}, {10, 60, 333}};
  for (const Case& c : cases) {
    for (const std::vector<int32>& rows : changes) {
      SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(rows.size()) + " rows changed");
      std::vector<uint8> memory;
      standin::ShownFrame frame = NoisyFrame(random, &memory);
      const std::vector<uint32> before = Scaled(frame, c.part, c.smooth);
      std::vector<bool> changed(480);
      for (const int32 row : rows) {
        uint8* pixels = memory.data() + static_cast<size_t>(row) * 640;
        std::generate(pixels, pixels + 640, [&] { return uint8(random()); });
        changed[static_cast<size_t>(row)] = true;
      }
      const std::vector<uint32> after = Scaled(frame, c.part, c.smooth);
      std::vector<bool> told(static_cast<size_t>(c.part.height));
      for (const auto& band : standin::sdl::RowsShowing(480, c.part, c.smooth, changed)) {
        for (int32 y = band.y; y < band.y + band.rows; ++y) told[static_cast<size_t>(y)] = true;
      }
      for (int32 y = 0; y < c.part.height; ++y) {
        const auto at = static_cast<size_t>(y) * c.part.width;
        const bool differs = !std::equal(before.begin() + at, before.begin() + at + c.part.width,
                                         after.begin() + at);
        ASSERT_EQ(told[static_cast<size_t>(y)], differs) << "picture row " << y;
      }
    }
  }
}

}  // namespace

#endif
