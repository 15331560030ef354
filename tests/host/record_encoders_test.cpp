// The three encoders of a recording, fed frames made up here and read back
// with giflib and libpng.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "record/encoder.h"
#include "record_image_reader.h"
#include "record/options.h"

namespace {

using quorvane::IndexedFrame;
using quorvane::RecordFormat;

// The size is also written out by hand elsewhere: the 640 in TestFrame's pattern, the sampled
// pixel 641 and the W640 H480 of the expected YUV4MPEG2 header have to change with it.
constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Gathers what an encoder writes into one string, and can be told to run full. A refused write
// adds nothing to bytes, and its words stay in error_ from then on.
class MemorySink : public quorvane::ByteSink {
 public:
  bool Write(const void* data, size_t size) override {
    // The limit is on the total after the write, so a write that lands exactly on it still
    // succeeds: with a limit of 1000 and 990 bytes held, 10 more are taken and 11 are refused. A
    // negative limit means none.
    if (failAfter_ >= 0 && bytes.size() + size > size_t(failAfter_)) {
      error_ = "cannot write to the test's sink: No space left on device";
      return false;
    }
    bytes.append(static_cast<const char*>(data), size);
    return true;
  }
  const std::string& Error() const override { return error_; }

  std::string bytes;
  long failAfter_ = -1;

 private:
  std::string error_;
};

// A frame of its own pattern and a palette of its own tint.
struct TestFrame {
  // The index rises by one every 7 pixels and by the pattern number with each column, modulo 256.
  // Pixel 641 is column 1 of the second row: 641 / 7 is 91, so pattern 1 gives 92 there and
  // pattern 2 gives 93.
  TestFrame(int pattern, uint8_t tint) : pixels(size_t(kWidth) * kHeight) {
    for (size_t i = 0; i < pixels.size(); ++i)
      pixels[i] = uint8_t((i / 7 + pattern * (i % 640)) % 256);
    // Red and green depend on the index alone, so the 256 colours differ from each other under
    // every tint, and two frames have equal palettes exactly when their tints are equal. The GIF
    // test depends on both.
    for (int c = 0; c < 256; ++c) colors[c] = {uint8_t(c), uint8_t(255 - c), tint, 255};
  }
  IndexedFrame View() const { return {kWidth, kHeight, pixels.data(), colors.data()}; }
  // Leaves out the fourth component and gives 768 bytes, laid out like DecodedImage::palette so
  // that the two can be compared with ==.
  std::vector<uint8_t> Palette() const {
    std::vector<uint8_t> rgb;
    for (const rgb_color& c : colors) rgb.insert(rgb.end(), {c.red, c.green, c.blue});
    return rgb;
  }

  std::vector<uint8_t> pixels;
  std::array<rgb_color, 256> colors;
};

std::unique_ptr<quorvane::FrameEncoder> Encoder(RecordFormat format, MemorySink& sink,
                                                int32_t pngFrame = 0, int32_t fps = 25) {
  quorvane::RecordOptions options;
  options.format = format;
  options.fps = fps;
  options.frames = 100;
  options.pngFrame = pngFrame;
  return quorvane::MakeEncoder(options, sink);
}

TEST(RecordEncoders, Rgb24IsThePixelsThroughTheirOwnColoursFrameAfterFrame) {
  const TestFrame first(1, 10), second(2, 20);
  MemorySink sink;
  auto encoder = Encoder(RecordFormat::kRgb24, sink);
  ASSERT_TRUE(encoder->Add(first.View()));
  ASSERT_TRUE(encoder->Add(second.View()));
  ASSERT_TRUE(encoder->Finish());
  ASSERT_EQ(sink.bytes.size(), 2u * kWidth * kHeight * 3);
  // The samples are the first pixel, one just past the start of the second row, the first pixel of
  // the second frame and the very last one. With the exact size checked above, they show a wrong
  // row length, a header or a gap between frames.
  for (const auto& [frame, pixel] :
       {std::pair{0, 0}, {0, 641}, {1, 0}, {1, kWidth * kHeight - 1}}) {
    const TestFrame& shown = frame == 0 ? first : second;
    const rgb_color color = shown.colors[shown.pixels[pixel]];
    // Three bytes a pixel and no padding: pixel 641 of frame 0 starts at byte 1923, and frame 1
    // starts at 307200 * 3 = 921600.
    const size_t at = (size_t(frame) * kWidth * kHeight + pixel) * 3;
    EXPECT_EQ(uint8_t(sink.bytes[at]), color.red);
    EXPECT_EQ(uint8_t(sink.bytes[at + 1]), color.green);
    EXPECT_EQ(uint8_t(sink.bytes[at + 2]), color.blue);
  }
}

TEST(RecordEncoders, GifKeepsEveryFrameLoopsAndGivesOnlyChangedColoursATableOfTheirOwn) {
  // Only c has another tint. The fourth frame goes back to the first one's colours, which shows
  // that frames are compared with the shared table and not just with the frame before.
  const TestFrame a(1, 10), b(2, 10), c(3, 99), d(4, 10);
  MemorySink sink;
  auto encoder = Encoder(RecordFormat::kGif, sink, 0, 25);
  for (const TestFrame* frame : {&a, &b, &c, &d}) ASSERT_TRUE(encoder->Add(frame->View()));
  ASSERT_TRUE(encoder->Finish());

  DecodedGif gif = ReadGif(sink.bytes);
  ASSERT_TRUE(gif.error.empty()) << gif.error;
  ASSERT_EQ(gif.frames.size(), 4u);
  EXPECT_TRUE(gif.loopsForever);
  const TestFrame* shown[] = {&a, &b, &c, &d};
  // The shared table holds the colours of a, so b and d need none of their own and c does.
  const bool local[] = {false, false, true, false};
  for (size_t i = 0; i < 4; ++i) {
    const DecodedImage& frame = gif.frames[i];
    EXPECT_EQ(frame.width, kWidth);
    EXPECT_EQ(frame.height, kHeight);
    // GIF delays are in hundredths of a second: 100 / 25 = 4.
    EXPECT_EQ(frame.delay, 4) << "25 frames a second";
    EXPECT_EQ(frame.localTable, local[i]) << i;
    EXPECT_EQ(frame.palette, shown[i]->Palette()) << i;
    EXPECT_TRUE(frame.indices == shown[i]->pixels) << i;
  }
}

TEST(RecordEncoders, PngIsTheChosenFrameIndexedWithItsOwnPalette) {
  // Patterns and tints all differ, so taking a neighbouring frame, or the right pixels with
  // another frame's palette, would fail.
  const TestFrame frames[] = {TestFrame(1, 10), TestFrame(2, 20), TestFrame(3, 30)};
  MemorySink sink;
  auto encoder = Encoder(RecordFormat::kPng, sink, 1);
  for (const TestFrame& frame : frames) ASSERT_TRUE(encoder->Add(frame.View()));
  ASSERT_TRUE(encoder->Finish());

  // Starts out non-empty because ReadPng clears it only after a complete read; the check below
  // then cannot pass by default.
  std::string error = "unread";
  DecodedImage png = ReadPng(sink.bytes, &error);
  ASSERT_TRUE(error.empty()) << error;
  EXPECT_EQ(png.colorType, 3) << "indexed";
  EXPECT_EQ(png.bitDepth, 8);
  EXPECT_EQ(png.width, kWidth);
  EXPECT_EQ(png.height, kHeight);
  EXPECT_EQ(png.palette, frames[1].Palette());
  EXPECT_TRUE(png.indices == frames[1].pixels);
}

TEST(RecordEncoders, APngOfAFrameThatNeverCameIsAFailure) {
  MemorySink sink;
  // Frame 5 is the sixth, and only frame 0 is given. Add has no reason to refuse it, so the lack
  // can only come out in Finish, which must name the frame and leave the sink empty.
  auto encoder = Encoder(RecordFormat::kPng, sink, 5);
  const TestFrame frame(1, 1);
  ASSERT_TRUE(encoder->Add(frame.View()));
  EXPECT_FALSE(encoder->Finish());
  EXPECT_NE(encoder->Error().find("frame 5"), std::string::npos) << encoder->Error();
  EXPECT_TRUE(sink.bytes.empty());
}

TEST(RecordEncoders, AFailedWriteIsToldInTheSinksWords) {
  for (RecordFormat format : {RecordFormat::kGif, RecordFormat::kPng, RecordFormat::kRgb24}) {
    MemorySink sink;
    sink.failAfter_ = 1000;
    auto encoder = Encoder(format, sink);
    const TestFrame frame(1, 1);
    bool ok = true;
    // The GIF encoder may only notice at its next write of a block.
    for (int i = 0; i < 3 && ok; ++i) ok = encoder->Add(frame.View());
    if (ok) ok = encoder->Finish();
    EXPECT_FALSE(ok) << int(format);
    EXPECT_NE(encoder->Error().find("No space left on device"), std::string::npos)
        << int(format) << ": " << encoder->Error();
    if (format == RecordFormat::kGif) {
      EXPECT_FALSE(encoder->Add(frame.View())) << "nothing more goes into a broken GIF";
    }
  }
}

}  // namespace
