// The command line of `quorvane record`.
#include "record/options.h"

#include <gtest/gtest.h>

#include <optional>

#include "record/gif_size.h"

#include <string>
#include <vector>

namespace {

using quorvane::FramePeriod;
using quorvane::GifDelay;
using quorvane::ParseRecordArguments;
using quorvane::CommandOutcome;
using quorvane::RecordFormat;
using Words = std::vector<std::string>;

quorvane::RecordOptions Accepted(const Words& args) {
  quorvane::RecordCommand command = ParseRecordArguments(args);
  EXPECT_EQ(command.reading.outcome, CommandOutcome::kGo) << command.reading.error;
  return command.options;
}

TEST(RecordOptions, DefaultsAndWhatTheNameSays) {
  quorvane::RecordOptions plain = Accepted({"--out", "clip.gif", "--frames", "30"});
  EXPECT_EQ(plain.out, "clip.gif");
  EXPECT_EQ(plain.format, RecordFormat::kGif);
  EXPECT_EQ(plain.frames, 30);
  EXPECT_EQ(plain.fps, 50);
  EXPECT_FALSE(plain.clockStart);
  EXPECT_FALSE(plain.palpower);
  EXPECT_FALSE(plain.particles);
  EXPECT_FALSE(plain.quiet);

  struct Case {
    std::string name;
    RecordFormat format;
  };
  const Case cases[] = {{"a.GIF", RecordFormat::kGif},
                        {"dir.v2/a.png", RecordFormat::kPng},
                        {"a.rgb", RecordFormat::kRgb24},
                        {"a.rgb24", RecordFormat::kRgb24},
                        {"a.raw", RecordFormat::kRgb24},
                        {"a.y4m", RecordFormat::kY4m},
                        {"a.MP4", RecordFormat::kMp4},
                        {"a b.webm", RecordFormat::kWebm}};
  for (const Case& c : cases) {
    EXPECT_EQ(Accepted({"--out", c.name, "--frames", "1"}).format, c.format) << c.name;
  }
  EXPECT_EQ(Accepted({"--out=-", "--format=rgb24", "--frames=1"}).format, RecordFormat::kRgb24);
  EXPECT_EQ(Accepted({"--out=-", "--format=webm", "--frames=1"}).format, RecordFormat::kWebm);
  EXPECT_EQ(Accepted({"--out", "x.gif", "--format", "png", "--frames", "1"}).format,
            RecordFormat::kPng)
      << "an explicit format wins over the name";
}

TEST(RecordOptions, EveryOptionIsRead) {
  quorvane::RecordOptions all = Accepted({"--out", "f.png", "--frames", "100", "--fps", "1000",
                                          "--clock-start", "1000000000000000000", "--frame", "0",
                                          "--palpower", "2.75", "--particles", "1000", "--quiet"});
  EXPECT_EQ(all.fps, 1000);
  EXPECT_EQ(*all.clockStart, 1'000'000'000'000'000'000);
  EXPECT_EQ(all.pngFrame, 0);
  EXPECT_FLOAT_EQ(*all.palpower, 2.75f);
  EXPECT_EQ(*all.particles, 1000);
  EXPECT_TRUE(all.quiet);
  EXPECT_EQ(Accepted({"--out", "f.png", "--frames", "9"}).pngFrame, 8) << "the last by default";
  EXPECT_EQ(*Accepted({"--out", "f.png", "--frames", "9", "--particles", "0"}).particles, 0);
}

TEST(RecordOptions, SecondsBecomeFramesAtTheRate) {
  struct Case {
    Words rate;
    std::string seconds;
    int32_t frames;
  };
  const Case cases[] = {
      {{}, "60", 3000},
      {{"--fps", "25"}, "3", 75},
      {{"--fps", "25"}, "0.5", 13},
      {{"--fps", "30"}, "2.5", 75},
      {{}, "0.01", 1},
      {{"--fps", "1"}, "1000000", 1000000},
  };
  for (const Case& c : cases) {
    Words args{"--out", "x.rgb", "--seconds", c.seconds};
    args.insert(args.end(), c.rate.begin(), c.rate.end());
    EXPECT_EQ(Accepted(args).frames, c.frames) << c.seconds;
  }
}

TEST(RecordOptions, FramePeriodAndGifDelayAreRounded) {
  EXPECT_EQ(FramePeriod(50), 20000);
  EXPECT_EQ(FramePeriod(30), 33333);
  EXPECT_EQ(FramePeriod(3), 333333);
  EXPECT_EQ(FramePeriod(1), 1000000);
  EXPECT_EQ(FramePeriod(1000), 1000);
  EXPECT_EQ(GifDelay(50), 2);
  EXPECT_EQ(GifDelay(25), 4);
  EXPECT_EQ(GifDelay(30), 3);
  EXPECT_EQ(GifDelay(40), 3);  // 2.5 rounds up
  EXPECT_EQ(GifDelay(1), 100);
}

TEST(RecordOptions, OnlyAGifExpectedAboveOneHundredMegabytesIsWarnedOf) {
  struct Case {
    RecordFormat format;
    int32_t frames;
    std::optional<std::string> size;  // as the warning says it
  };
  const Case cases[] = {
      {RecordFormat::kGif, 666, std::nullopt},    {RecordFormat::kGif, 667, "about 100 MB"},
      {RecordFormat::kGif, 2000, "about 300 MB"}, {RecordFormat::kGif, 1000000, "about 150 GB"},
      {RecordFormat::kPng, 2000, std::nullopt},   {RecordFormat::kY4m, 1000000, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    quorvane::RecordOptions options;
    options.format = c.format;
    options.frames = c.frames;
    const std::optional<std::string> warning = quorvane::GifSizeWarning(options);
    ASSERT_EQ(warning.has_value(), c.size.has_value()) << warning.value_or("");
    if (c.size) {
      EXPECT_EQ(warning->rfind("this GIF will be " + *c.size + " (", 0), 0u) << *warning;
    }
  }
}

}  // namespace
