#include "pcx_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>

#include "mask_desc.h"
#include "pcx_loader.h"
#include "support/temp_folder.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kHeader = 128;
constexpr size_t kPixels = MASK_SIDE * MASK_SIDE;

int le16(const Bytes& b, size_t at) { return b[at] | (b[at + 1] << 8); }

// The stream between the header and the marker and palette.
Bytes stream_of(const Bytes& file) { return Bytes(file.begin() + kHeader, file.end() - 769); }

std::array<uint8_t, 768> last_palette;
void keep_palette(const uint8* pal) { std::copy_n(pal, 768, last_palette.begin()); }

// Reads a written file back with the effect's own loader.
Bytes decode_file(const std::string& path) {
  last_palette.fill(0);
  Bytes pixels(kPixels + 1, 0x5A);
  testing::internal::CaptureStdout();
  loadpcx_with(path.c_str(), pixels.data(), static_cast<int32>(kPixels), keep_palette);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(pixels.back(), 0x5A);
  pixels.pop_back();
  return pixels;
}

Bytes read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(PcxWriter, HeaderMarkerAndPalette) {
  MaskPicture picture;
  picture.palette[5] = 99;
  const Bytes file = encode_pcx(picture);
  ASSERT_GT(file.size(), kHeader + 769);
  EXPECT_EQ(file[0], 10);  // manufacturer
  EXPECT_EQ(file[1], 5);   // version
  EXPECT_EQ(file[2], 1);   // run-length encoded
  EXPECT_EQ(file[3], 8);   // bits per pixel
  EXPECT_EQ(le16(file, 4), 0);
  EXPECT_EQ(le16(file, 6), 0);
  EXPECT_EQ(le16(file, 8), 255);
  EXPECT_EQ(le16(file, 10), 255);
  EXPECT_EQ(file[65], 1);  // planes
  EXPECT_EQ(le16(file, 66), 256);  // bytes per line
  EXPECT_EQ(le16(file, 68), 1);    // palette type
  EXPECT_EQ(file[file.size() - 769], 12);
  EXPECT_TRUE(std::equal(picture.palette.begin(), picture.palette.end(), file.end() - 768));
}

TEST(PcxWriter, EncodesRunsWithinEachRow) {
  struct Case {
    const char* name;
    Bytes row_start;  // the rest of the row stays 0
    Bytes stream_start;
  };
  const Case cases[] = {
      {"a lone byte below 192 goes as itself", {7, 0}, {7, 0xC0 | 63, 0}},
      {"a lone byte of 192 or more goes as a run of 1", {192, 0}, {0xC1, 192, 0xC0 | 63, 0}},
      {"255 too", {255, 0}, {0xC1, 255, 0xC0 | 63, 0}},
      {"a pair is a run", {9, 9, 0}, {0xC2, 9, 0xC0 | 63, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MaskPicture picture;
    std::copy(c.row_start.begin(), c.row_start.end(), picture.pixels.begin());
    const Bytes stream = stream_of(encode_pcx(picture));
    ASSERT_GE(stream.size(), c.stream_start.size());
    EXPECT_TRUE(std::equal(c.stream_start.begin(), c.stream_start.end(), stream.begin()));
  }
}

TEST(PcxWriter, LongRunsSplitAtSixtyThreeAndStopAtRowEnds) {
  MaskPicture picture;  // all zero: every row is 63 + 63 + 63 + 63 + 4
  const Bytes row = {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xC4, 0};
  Bytes expected;
  for (int y = 0; y < MASK_SIDE; y++) expected.insert(expected.end(), row.begin(), row.end());
  EXPECT_EQ(stream_of(encode_pcx(picture)), expected);
}

TEST(PcxWriter, RandomPicturesSurviveTheEffectsLoader) {
  const TempFolder folder;
  ASSERT_FALSE(folder.path().empty()) << "no scratch folder";
  std::mt19937 random(7);
  MaskPicture picture;
  // Short runs and lone bytes of every value, the cases an encoder gets wrong.
  for (size_t i = 0; i < kPixels;) {
    const uint8_t value = static_cast<uint8_t>(random());
    for (size_t n = random() % 70 + 1; n > 0 && i < kPixels; n--) picture.pixels[i++] = value;
  }
  for (uint8_t& c : picture.palette) c = static_cast<uint8_t>(random());
  const std::string path = folder / "random.pcx";
  std::string error;
  ASSERT_TRUE(write_file(path, encode_pcx(picture), error)) << error;
  EXPECT_EQ(decode_file(path), picture.pixels);
  EXPECT_EQ(last_palette, picture.palette);
}

TEST(PcxWriter, ShippedImagesMatchTheirDescriptions) {
  const std::string data = std::string(QUORVANE_SOURCE_DIR) + "/data/";
  for (const char* name : {"beos", "beos2"}) {
    SCOPED_TRACE(name);
    MaskPicture picture;
    std::string error;
    ASSERT_TRUE(draw_description_file(data + name + ".desc", picture, error)) << error;
    const std::string shipped = data + name + ".pcx";
    EXPECT_EQ(read_file(shipped), encode_pcx(picture)) << "regenerate it with mkmask";
    EXPECT_EQ(decode_file(shipped), picture.pixels);
    EXPECT_EQ(last_palette, picture.palette);
    // An image that the figures can use: a background and a figure.
    EXPECT_EQ(picture.pixels[0], 0);
    EXPECT_GT(std::count(picture.pixels.begin(), picture.pixels.end(), 255), 2000);
  }
}

TEST(PcxWriter, AFailedWriteLeavesNoFileBehind) {
  const TempFolder folder;
  ASSERT_FALSE(folder.path().empty()) << "no scratch folder";
  const std::string path = folder / "no such folder/x.pcx";
  std::string error;
  EXPECT_FALSE(write_file(path, Bytes(10, 1), error));
  EXPECT_NE(error.find("no such folder"), std::string::npos) << error;
}

TEST(MaskDescription, DrawsShapesInOrder) {
  std::istringstream in(
      "# comment\n"
      "palette 0 0 0 255 255 255   # gray\n"
      "ring 128 128 20 10\n"
      "pen 0\n"
      "ring 128 128 20 15\n"
      "pen 7\n"
      "star 50 50 20 8 5\n"
      "text 200 200 2 Qua\n");
  MaskPicture picture;
  std::string error;
  ASSERT_TRUE(draw_description(in, picture, error)) << error;
  const auto px = [&](int x, int y) { return picture.pixels[y * MASK_SIDE + x]; };
  EXPECT_EQ(px(128 + 12, 128), 255);  // left of the ring after the erase
  EXPECT_EQ(px(128 + 17, 128), 0);    // erased by pen 0
  EXPECT_EQ(px(128, 128), 0);         // hole of the ring
  EXPECT_EQ(px(50, 50), 7);           // star centre
  EXPECT_EQ(px(50, 32), 7);           // its top point
  EXPECT_EQ(px(50 + 15, 50 - 15), 0); // between two points
  EXPECT_EQ(px(200 + 2, 200), 7);     // top bar of the Q, at scale 2
  EXPECT_EQ(px(200, 200), 0);         // its rounded corner
}

TEST(MaskDescription, BadLinesAreReportedWithTheirNumber) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"ring 1 2 4 3\nblob 1\n", "line 2: unknown command 'blob'"},
      {"ring 1 2 3\n", "line 1: ring takes 4 values, not 3"},
      {"pen 256\n", "line 1: '256' is not a whole number from 0 to 255"},
      {"pen 1x\n", "line 1: '1x' is not a whole number from 0 to 255"},
      {"ring 10 10 5 8\n", "line 1: the outer radius must be larger than the inner one, which must not be negative"},
      {"star 10 10 8 4 2\n", "line 1: a star has 3 to 64 points"},
      {"text 0 0 0 Quorvane\n", "line 1: scale '0' is not a whole number from 1 to 64"},
      {"\n\ntext 0 0 2 Quorvane!\n", "line 3: the font has no letter '!'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::istringstream in(c.text);
    MaskPicture picture;
    picture.pixels[0] = 42;
    std::string error;
    EXPECT_FALSE(draw_description(in, picture, error));
    EXPECT_EQ(error, c.message);
    EXPECT_EQ(picture.pixels[0], 42);  // left as it was
  }
}

TEST(MaskDescription, UnreadableFilesAreReported) {
  const TempFolder folder;
  ASSERT_FALSE(folder.path().empty()) << "no scratch folder";
  struct Case {
    std::string path, message;
  };
  const std::string missing = folder / "missing.desc";
  const Case cases[] = {
      {missing, "cannot read " + missing},
      {folder.path(), folder.path() + ": cannot read the description"},
  };
  for (const Case& c : cases) {
    MaskPicture picture;
    std::string error;
    EXPECT_FALSE(draw_description_file(c.path, picture, error));
    EXPECT_EQ(error, c.message);
  }
}

}  // namespace
