#include "pcx_loader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

using Bytes = std::vector<uint8>;
using Pal = std::array<uint8, 768>;

// What the loader handed to the display, and what the destination held at
// that moment (the palette must go up before any pixel is decoded).
struct Uploads {
  std::vector<Pal> palettes;
  std::vector<Bytes> dest_at_upload;
  const Bytes* dest = nullptr;
};
Uploads uploads;

void record_palette(const uint8* pal) {
  Pal p;
  std::copy_n(pal, p.size(), p.begin());
  uploads.palettes.push_back(p);
  uploads.dest_at_upload.push_back(uploads.dest ? *uploads.dest : Bytes());
}

constexpr uint8 kSentinel = 0xA5;
constexpr size_t kSlack = 32;  // bytes past the count that must stay untouched

Pal test_palette() {
  Pal p;
  for (size_t j = 0; j < p.size(); j++) p[j] = static_cast<uint8>(j * 7 + 3);
  return p;
}

class LoadPcx : public testing::Test {
 protected:
  void SetUp() override {
    uploads = Uploads();
    ASSERT_FALSE(folder.path().empty()) << "no scratch folder";
  }

  std::string path(const std::string& name) const { return folder / name; }

  // A file as the loader sees one: a header it skips (filled with bytes that
  // would decode visibly), the pixel stream, the marker and the palette. Its
  // path in *written; call it under ASSERT_NO_FATAL_FAILURE.
  void write_pcx(const Bytes& stream, std::string* written, const Pal& palette = test_palette()) const {
    Bytes file(128 + stream.size() + 1 + palette.size(), 0x11);
    auto at = std::copy(stream.begin(), stream.end(), file.begin() + 128);
    *at++ = 12;
    std::copy(palette.begin(), palette.end(), at);
    write_raw(file, written);
  }

  void write_raw(const Bytes& bytes, std::string* written) const {
    *written = path("image.pcx");
    FILE* f = fopen(written->c_str(), "wb");
    ASSERT_NE(f, nullptr) << *written << ": " << std::strerror(errno);
    const size_t wrote = fwrite(bytes.data(), 1, bytes.size(), f);
    ASSERT_EQ(fclose(f), 0) << *written;
    ASSERT_EQ(wrote, bytes.size()) << *written;
  }

  // Loads count bytes into a destination with room to spare; returns what
  // was printed.
  std::string load(const std::string& file, int32 count) {
    dest.assign(static_cast<size_t>(count) + kSlack, kSentinel);
    uploads.dest = &dest;
    testing::internal::CaptureStdout();
    loadpcx_with(file.c_str(), dest.data(), count, record_palette);
    return testing::internal::GetCapturedStdout();
  }

  Bytes decoded(int32 count) const { return Bytes(dest.begin(), dest.begin() + count); }
  bool untouched_past(int32 count) const {
    return std::all_of(dest.begin() + count, dest.end(), [](uint8 b) { return b == kSentinel; });
  }

  Bytes dest;
  TempFolder folder;
};

TEST_F(LoadPcx, DecodesTheStream) {
  struct Case {
    const char* name;
    Bytes stream;
    int32 count;
    Bytes expected;
  };
  const Case cases[] = {
      {"literals", {0, 1, 191}, 3, {0, 1, 191}},
      {"run of length 0 eats its value byte", {0xC0, 77, 5}, 1, {5}},
      {"literal, run, literal", {7, 0xC3, 9, 8}, 5, {7, 9, 9, 9, 8}},
      {"run of 1 carries a value of 192 or more", {0xC1, 200, 0xC1, 255}, 2, {200, 255}},
      {"runs carry on across any row length", {0xC2, 4, 0xC2, 6}, 4, {4, 4, 6, 6}},
      {"a run is cut at the count", {1, 2, 3, 4, 5, 0xFF, 42, 99}, 15, {1, 2, 3, 4, 5, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42}},
      {"a literal just past the count is not stored", {1, 2, 3}, 2, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uploads = Uploads();
    std::string file;
    ASSERT_NO_FATAL_FAILURE(write_pcx(c.stream, &file));
    EXPECT_EQ(load(file, c.count), "");
    EXPECT_EQ(decoded(c.count), c.expected);
    EXPECT_TRUE(untouched_past(c.count));
    ASSERT_EQ(uploads.palettes.size(), 1u);
    EXPECT_EQ(uploads.palettes[0], test_palette());
  }
}

TEST_F(LoadPcx, UploadsThePaletteBeforeDecoding) {
  std::string file;
  ASSERT_NO_FATAL_FAILURE(write_pcx({0xC5, 1}, &file));
  load(file, 5);
  ASSERT_EQ(uploads.dest_at_upload.size(), 1u);
  EXPECT_EQ(uploads.dest_at_upload[0], Bytes(5 + kSlack, kSentinel));
  EXPECT_EQ(decoded(5), Bytes(5, 1));
}

TEST_F(LoadPcx, CountZeroStillUploadsThePalette) {
  std::string file;
  ASSERT_NO_FATAL_FAILURE(write_pcx({1, 2, 3}, &file));
  EXPECT_EQ(load(file, 0), "");
  EXPECT_EQ(uploads.palettes.size(), 1u);
  EXPECT_TRUE(untouched_past(0));
}

// The stream runs on through the marker and the palette as if they were
// codes, then past the end of the file, where every byte reads as 255.
TEST_F(LoadPcx, AShortStreamReadsOnAndPadsWith255) {
  Bytes stream;
  for (int i = 0; i < 100; i++) stream.push_back(static_cast<uint8>(i % 192));
  Pal dark{};  // all zero: 768 literal zeros
  std::string file;
  ASSERT_NO_FATAL_FAILURE(write_pcx(stream, &file, dark));
  EXPECT_EQ(load(file, 65536), "");

  Bytes expected = stream;
  expected.push_back(12);
  expected.insert(expected.end(), 768, 0);
  expected.resize(65536, 255);
  EXPECT_EQ(decoded(65536), expected);
  EXPECT_TRUE(untouched_past(65536));
}

TEST_F(LoadPcx, UnreadableFilesAreReportedAndChangeNothing) {
  const std::string directory = path("dir");
  ASSERT_EQ(mkdir(directory.c_str(), 0755), 0) << std::strerror(errno);
  struct Case {
    const char* name;
    std::string file;
    std::string message;
  };
  const std::string missing = path("missing.pcx");
  // Opening a pipe for reading would wait for a writer for ever.
  const std::string pipe = path("pipe.pcx");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0) << std::strerror(errno);
  // Reading a device would never end: /dev/zero has no end of file.
  const std::string device = path("device.pcx");
  ASSERT_EQ(symlink("/dev/zero", device.c_str()), 0) << std::strerror(errno);
  std::string short_file;
  ASSERT_NO_FATAL_FAILURE(write_raw(Bytes(500, 0x41), &short_file));
  const Case cases[] = {
      {"missing", missing, "Could not open " + missing + "\n"},
      {"shorter than a palette", short_file, "Error reading palette\n"},
      {"a directory", directory, "Could not open " + directory + "\n"},
      {"a pipe", pipe, "Could not open " + pipe + "\n"},
      {"a link to a device", device, "Could not open " + device + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uploads = Uploads();
    EXPECT_EQ(load(c.file, 64), c.message);
    EXPECT_TRUE(untouched_past(0));
    EXPECT_TRUE(uploads.palettes.empty());
  }
}

}  // namespace
