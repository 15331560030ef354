// The encoders of a recording, fed frames made up here and read back with
// giflib, libpng and a YUV4MPEG2 reader of the tests' own; the video encoder
// with stand-ins for ffmpeg that fail or succeed as told.
#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "record/encoder.h"
#include "record/options.h"
#include "record/record.h"
#include "support/record_image_reader.h"
#include "support/record_y4m_reader.h"
#include "support/temp_folder.h"

namespace {

using quorvane::IndexedFrame;
using quorvane::RecordFormat;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

class MemorySink : public quorvane::ByteSink {
 public:
  bool Write(const void* data, size_t size) override {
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
  TestFrame(int pattern, uint8_t tint) : pixels(size_t(kWidth) * kHeight) {
    for (size_t i = 0; i < pixels.size(); ++i)
      pixels[i] = uint8_t((i / 7 + pattern * (i % 640)) % 256);
    for (int c = 0; c < 256; ++c) colors[c] = {uint8_t(c), uint8_t(255 - c), tint, 255};
  }
  IndexedFrame View() const { return {kWidth, kHeight, pixels.data(), colors.data()}; }
  std::vector<uint8_t> Palette() const {
    std::vector<uint8_t> rgb;
    for (const rgb_color& c : colors) rgb.insert(rgb.end(), {c.red, c.green, c.blue});
    return rgb;
  }

  std::vector<uint8_t> pixels;
  std::array<rgb_color, 256> colors;
};

std::unique_ptr<quorvane::FrameEncoder> Encoder(RecordFormat format, MemorySink& sink,
                                                int32_t pngFrame = 0, int32_t fps = 25,
                                                const std::string& ffmpeg = "") {
  quorvane::RecordOptions options;
  options.format = format;
  options.fps = fps;
  options.frames = 100;
  options.pngFrame = pngFrame;
  return quorvane::MakeEncoder(options, sink, ffmpeg);
}

// The frame's pixels through its colours, as rgb24 has them.
std::string ShownRgb(const TestFrame& frame) {
  std::string rgb;
  for (uint8_t index : frame.pixels) {
    const rgb_color& c = frame.colors[index];
    rgb.append({char(c.red), char(c.green), char(c.blue)});
  }
  return rgb;
}

TEST(RecordEncoders, Rgb24IsThePixelsThroughTheirOwnColoursFrameAfterFrame) {
  const TestFrame first(1, 10), second(2, 20);
  MemorySink sink;
  auto encoder = Encoder(RecordFormat::kRgb24, sink);
  ASSERT_TRUE(encoder->Add(first.View()));
  ASSERT_TRUE(encoder->Add(second.View()));
  ASSERT_TRUE(encoder->Finish());
  ASSERT_EQ(sink.bytes.size(), 2u * kWidth * kHeight * 3);
  for (const auto& [frame, pixel] :
       {std::pair{0, 0}, {0, 641}, {1, 0}, {1, kWidth * kHeight - 1}}) {
    const TestFrame& shown = frame == 0 ? first : second;
    const rgb_color color = shown.colors[shown.pixels[pixel]];
    const size_t at = (size_t(frame) * kWidth * kHeight + pixel) * 3;
    EXPECT_EQ(uint8_t(sink.bytes[at]), color.red);
    EXPECT_EQ(uint8_t(sink.bytes[at + 1]), color.green);
    EXPECT_EQ(uint8_t(sink.bytes[at + 2]), color.blue);
  }
}

TEST(RecordEncoders, GifKeepsEveryFrameLoopsAndGivesOnlyChangedColoursATableOfTheirOwn) {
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
  const bool local[] = {false, false, true, false};
  for (size_t i = 0; i < 4; ++i) {
    const DecodedImage& frame = gif.frames[i];
    EXPECT_EQ(frame.width, kWidth);
    EXPECT_EQ(frame.height, kHeight);
    EXPECT_EQ(frame.delay, 4) << "25 frames a second";
    EXPECT_EQ(frame.localTable, local[i]) << i;
    EXPECT_EQ(frame.palette, shown[i]->Palette()) << i;
    EXPECT_TRUE(frame.indices == shown[i]->pixels) << i;
  }
}

TEST(RecordEncoders, PngIsTheChosenFrameIndexedWithItsOwnPalette) {
  const TestFrame frames[] = {TestFrame(1, 10), TestFrame(2, 20), TestFrame(3, 30)};
  MemorySink sink;
  auto encoder = Encoder(RecordFormat::kPng, sink, 1);
  for (const TestFrame& frame : frames) ASSERT_TRUE(encoder->Add(frame.View()));
  ASSERT_TRUE(encoder->Finish());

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
  auto encoder = Encoder(RecordFormat::kPng, sink, 5);
  const TestFrame frame(1, 1);
  ASSERT_TRUE(encoder->Add(frame.View()));
  EXPECT_FALSE(encoder->Finish());
  EXPECT_NE(encoder->Error().find("frame 5"), std::string::npos) << encoder->Error();
  EXPECT_TRUE(sink.bytes.empty());
}

TEST(RecordEncoders, AFailedWriteIsToldInTheSinksWords) {
  for (RecordFormat format :
       {RecordFormat::kGif, RecordFormat::kPng, RecordFormat::kRgb24, RecordFormat::kY4m}) {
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

TEST(RecordEncoders, Y4mSaysItsFormatInItsHeaderAndHoldsEveryPixelInStudioYCbCr) {
  // Colours whose BT.601 limited-range values are the textbook's.
  struct Reference {
    rgb_color rgb;
    int y, cb, cr;
  };
  const Reference references[] = {
      {{0, 0, 0, 255}, 16, 128, 128},   {{255, 255, 255, 255}, 235, 128, 128},
      {{255, 0, 0, 255}, 81, 90, 240},  {{0, 255, 0, 255}, 145, 54, 34},
      {{0, 0, 255, 255}, 41, 240, 110}, {{128, 128, 128, 255}, 126, 128, 128},
  };
  TestFrame known(1, 0);
  for (size_t i = 0; i < std::size(references); ++i) known.colors[i] = references[i].rgb;
  const TestFrame other(2, 77);
  MemorySink sink;
  auto encoder = Encoder(RecordFormat::kY4m, sink, 0, 25);
  ASSERT_TRUE(encoder->Add(known.View()));
  ASSERT_TRUE(encoder->Add(other.View()));
  ASSERT_TRUE(encoder->Finish());

  const Y4mStream y4m = ReadY4m(sink.bytes);
  ASSERT_TRUE(y4m.error.empty()) << y4m.error;
  EXPECT_EQ(y4m.header, "YUV4MPEG2 W640 H480 F25:1 Ip A1:1 C444 XCOLORRANGE=LIMITED");
  ASSERT_EQ(y4m.frames.size(), 2u);
  const size_t pixels = size_t(kWidth) * kHeight;
  EXPECT_EQ(sink.bytes.size(), y4m.header.size() + 1 + 2 * (6 + 3 * pixels)) << "nothing else";

  for (size_t i = 0; i < std::size(references); ++i) {
    SCOPED_TRACE(i);
    const size_t at =
        size_t(std::find(known.pixels.begin(), known.pixels.end(), i) - known.pixels.begin());
    ASSERT_LT(at, pixels);
    const std::string& planes = y4m.frames[0];
    EXPECT_EQ(uint8_t(planes[at]), references[i].y);
    EXPECT_EQ(uint8_t(planes[pixels + at]), references[i].cb);
    EXPECT_EQ(uint8_t(planes[2 * pixels + at]), references[i].cr);
  }
  EXPECT_LE(LargestDifference(Y4mFrameToRgb(y4m, 0), ShownRgb(known)), 2);
  EXPECT_LE(LargestDifference(Y4mFrameToRgb(y4m, 1), ShownRgb(other)), 2);

  for (int fps : {1, 50, 1000}) {
    MemorySink rated;
    auto at = Encoder(RecordFormat::kY4m, rated, 0, fps);
    ASSERT_TRUE(at->Add(other.View()));
    EXPECT_EQ(ReadY4m(rated.bytes).fields["F"], std::to_string(fps) + ":1");
  }
}

// Stand-ins for ffmpeg: shell scripts that do as a real one might.
class RecordVideoEncoder : public testing::Test {
 protected:
  // The recording ignores SIGPIPE, so that a program that ends early is a
  // failed write; so does the test.
  void SetUp() override {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous_);
  }
  void TearDown() override { sigaction(SIGPIPE, &previous_, nullptr); }

  std::string StandIn(const std::string& body) {
    const std::string path = folder_ / "ffmpeg";
    WriteTextFile(path, "#!/bin/sh\n" + body + "\n");
    chmod(path.c_str(), 0755);
    return path;
  }

  // Gives the encoder `frames` frames and finishes it; false at the first
  // failure, with the encoder's words in *error.
  bool Encode(RecordFormat format, const std::string& ffmpeg, int frames, std::string* error) {
    auto encoder = Encoder(format, sink_, 0, 25, ffmpeg);
    const TestFrame frame(3, 30);
    for (int i = 0; i < frames; ++i) {
      if (!encoder->Add(frame.View())) {
        *error = encoder->Error();
        return false;
      }
    }
    const bool finished = encoder->Finish();
    *error = encoder->Error();
    return finished;
  }

  TempFolder folder_;
  MemorySink sink_;
  struct sigaction previous_ {};
};

TEST_F(RecordVideoEncoder, FfmpegFailingIsToldInItsOwnWordsAndNothingIsWritten) {
  struct Case {
    const char* what;
    RecordFormat format;
    std::string script;
    std::string says;
  };
  const Case cases[] = {
      {"refuses at once", RecordFormat::kMp4,
       "echo \"Unknown encoder 'libx264'\" >&2\necho 'Error selecting an encoder' >&2\nexit 1",
       "ffmpeg ended with status 1 while making the MP4 video; it said:\n"
       "  Unknown encoder 'libx264'\n  Error selecting an encoder"},
      {"fails at the end", RecordFormat::kWebm,
       "cat >/dev/null\necho 'Conversion failed!' >&2\nexit 69",
       "ffmpeg ended with status 69 while making the WebM video; it said:\n  Conversion failed!"},
      {"is killed midway", RecordFormat::kMp4, "head -c 100000 >/dev/null\nkill -9 $$",
       "ffmpeg was ended by signal 9 (Killed) while making the MP4 video, and said nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sink_.bytes.clear();
    std::string error;
    EXPECT_FALSE(Encode(c.format, StandIn(c.script), 3, &error));
    EXPECT_EQ(error, c.says);
    EXPECT_TRUE(sink_.bytes.empty());
  }
}

TEST_F(RecordVideoEncoder, FfmpegIsFedTheY4mStreamAndWhatItMadeIsCopiedOut) {
  // It writes to the file named last on its command line, as ffmpeg does,
  // a file that starts as an MP4 does (its first box the file type).
  const std::string ffmpeg = StandIn(
      "for last; do :; done\n"
      "cat > \"$(dirname \"$0\")/stream.y4m\"\n"
      "printf '\\000\\000\\000\\024ftypisom the finished video' > \"${last#file:}\"");
  std::string error;
  ASSERT_TRUE(Encode(RecordFormat::kMp4, ffmpeg, 4, &error)) << error;
  EXPECT_EQ(sink_.bytes, std::string("\0\0\0\x14" "ftypisom the finished video", 31));

  MemorySink y4m;
  auto encoder = Encoder(RecordFormat::kY4m, y4m);
  const TestFrame frame(3, 30);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(encoder->Add(frame.View()));
  EXPECT_TRUE(ReadTextFile(folder_ / "stream.y4m") == y4m.bytes) << "the frames, at 25 a second";
}

// A copy of a program of this system with the loader it names changed to
// one that is not there, as a program made for another system has; empty
// when it names none. The name is where its PT_INTERP entry says: what comes
// before it in the file (a build-id note, say) differs from one linker to the
// next.
std::string WithMissingLoader(const std::string& program, std::string* loader) {
  std::string bytes = ReadTextFile(program);
  ElfW(Ehdr) header;
  if (bytes.size() < sizeof header) return "";
  std::memcpy(&header, bytes.data(), sizeof header);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_phentsize != sizeof(ElfW(Phdr))) {
    return "";
  }
  for (size_t i = 0; i < header.e_phnum; ++i) {
    ElfW(Phdr) entry;
    const size_t at = header.e_phoff + i * sizeof entry;
    if (at + sizeof entry > bytes.size()) return "";
    std::memcpy(&entry, bytes.data() + at, sizeof entry);
    if (entry.p_type != PT_INTERP) continue;
    if (entry.p_offset >= bytes.size()) return "";
    const std::string name = bytes.c_str() + entry.p_offset;
    const size_t slash = name.rfind('/');
    if (slash == std::string::npos || slash + 2 >= name.size()) return "";
    // "/lib64/lX-linux-...": the same length, and no such file
    bytes[entry.p_offset + slash + 2] = 'X';
    *loader = bytes.c_str() + entry.p_offset;
    return bytes;
  }
  return "";
}

TEST_F(RecordVideoEncoder, AProgramThatCannotStartIsToldAsSuch) {
  const std::string ffmpeg = folder_ / "ffmpeg";
  std::string loader;
  const std::string foreign = WithMissingLoader("/bin/true", &loader);
  struct Case {
    const char* what;
    std::string contents;
    mode_t mode;
    std::string says;  // after "cannot start <path>: "
  };
  const Case cases[] = {
      {"not a program", "not a program", 0644, "Permission denied"},
      {"a script whose interpreter is missing", "#!/nonexistent/sh\nexit 0\n", 0755,
       "its interpreter /nonexistent/sh is missing"},
      {"the same, with an argument", "#! /nonexistent/sh -e\nexit 0\n", 0755,
       "its interpreter /nonexistent/sh is missing"},
      {"a program whose loader is missing", foreign, 0755,
       "the loader it names, " + loader + ", is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.contents.empty()) {
      std::cout << "no loader named in /bin/true; not tried\n";
      continue;
    }
    WriteTextFile(ffmpeg, c.contents);
    chmod(ffmpeg.c_str(), c.mode);
    sink_.bytes.clear();
    std::string error;
    EXPECT_FALSE(Encode(RecordFormat::kWebm, ffmpeg, 1, &error));
    EXPECT_EQ(error, "cannot start " + ffmpeg + ": " + c.says);
    EXPECT_TRUE(sink_.bytes.empty());
  }
}

}  // namespace
