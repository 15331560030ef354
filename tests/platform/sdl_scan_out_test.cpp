// The desktop display's scan-out of an 8-bit frame: every pixel its index's
// colour, whatever the width, the row pitch or the pixel's place in a step.
#include <gtest/gtest.h>

#ifdef QUORVANE_WITH_SDL

#include <random>
#include <vector>

#include "sdl/scan_out.h"

namespace {

using standin::sdl::ConvertIndexed;
using standin::sdl::MakePixelTable;
using standin::sdl::PixelTable;
using standin::sdl::ScanForm;
using standin::sdl::ScanFormSupported;

// Fills the destination before a conversion, so a pixel still holding it was not written. Its top
// byte is 0x12 while table entries are expected to have 0xff there, so no converted pixel can be
// mistaken for it.
constexpr uint32 kUntouched = 0x12345678;

// The draws move the caller's generator on, so a second call gives other colours, and a fixed seed
// gives the same ones each run. The fourth byte is random too, so a conversion that let it through
// to the picture would show.
standin::ColorTable RandomColors(std::mt19937& random) {
  standin::ColorTable colors{};
  for (rgb_color& c : colors) {
    c = rgb_color{uint8(random()), uint8(random()), uint8(random()), uint8(random())};
  }
  return colors;
}

TEST(SdlScanOutTest, TheTableIsOpaqueRedGreenBlue) {
  standin::ColorTable colors{};
  // Both ends of the table and one entry between. The bytes 0x12, 0x34 and 0x56 differ, so swapped
  // channels would show; the fourth bytes 0 and 17 must both come out as 0xff.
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
  // The stride counts bytes from one source row to the next, pitchPixels counts pixels from one
  // destination row to the next. Neither may be less than the width.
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
    // An unsupported form is skipped without a failure, so a pass on such a machine covers the
    // other form alone.
    if (!ScanFormSupported(form)) continue;
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.width << " x " << c.height
                                      << (form == ScanForm::kWide ? ", wide form" : ""));
      std::vector<uint8> memory(static_cast<size_t>(c.stride) * c.height);
      // The bytes between the width and the stride are random as well, so stepping by the width
      // would read wrong pixels. In the 9 x 3 case with stride 16, the second row starts at byte
      // 16, not 9.
      for (uint8& byte : memory) byte = uint8(random());
      std::vector<uint32> pixels(static_cast<size_t>(c.pitchPixels) * c.height, kUntouched);
      // The pitch is passed in bytes, four to a pixel: 11 pixels make 44 bytes, which puts the
      // second row 12 bytes past a multiple of 32 from the first.
      ConvertIndexed(memory.data(), c.width, c.height, c.stride, table, pixels.data(),
                     c.pitchPixels * 4, form);
      for (int32 y = 0; y < c.height; ++y) {
        // The loop runs to the pitch and not the width, so the padding is checked too: at width 9
        // and pitch 11, columns 9 and 10 must still hold the fill value.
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
  // At 8 bits a pixel is one byte, so the byte count is also the pixel count and one index serves
  // both arrays below.
  std::vector<uint32> pixels(memory.size());
  standin::sdl::ScanOut(frame, pixels.data(), 640 * 4);
  const PixelTable table = MakePixelTable(frame.colors);
  for (size_t i = 0; i < pixels.size(); ++i) ASSERT_EQ(pixels[i], table[memory[i]]) << i;
}

}  // namespace

#endif
