// A whole minute of simulated time recorded at 50 frames a second: the run's
// 15-second palette timer, scene scheduler and frame-rate report all go by
// the simulated clock, however fast the frames are really made.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

const std::string kProgram = QUORVANE_BIN_DIR "/quorvane";
constexpr size_t kFrameBytes = 640 * 480 * 3;
constexpr int kFps = 50;
constexpr int kSeconds = 60;

// Which of red, green and blue carries most of the frame. The trails show the
// lower part of the palette, where the straight ramp is the brightest
// channel: green, blue, blue and red in the four palettes.
char DominantChannel(std::ifstream& file, size_t frame) {
  std::string bytes(kFrameBytes, '\0');
  file.seekg(static_cast<std::streamoff>(frame * kFrameBytes));
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  unsigned long long sums[3] = {0, 0, 0};
  for (size_t i = 0; i < bytes.size(); ++i) sums[i % 3] += static_cast<unsigned char>(bytes[i]);
  if (sums[0] >= sums[1] && sums[0] >= sums[2]) return 'R';
  return sums[1] >= sums[2] ? 'G' : 'B';
}

TEST(RecordLongRun, AMinuteAtFiftyFramesASecondGoesThroughEveryPalette) {
  TempFolder config, out;
  const std::string path = out / "minute.rgb";
  ProgramResult result = RunProgram(kProgram,
                                    {"record", "--out", path, "--seconds", std::to_string(kSeconds),
                                     "--clock-start", "123456789", "--quiet"},
                                    {{"XDG_CONFIG_HOME", config.path()}, {"HOME", config.path()}});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> lines = Lines(result.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "FPS: 50") << result.out;

  std::ifstream file(path, std::ios::binary | std::ios::ate);
  ASSERT_TRUE(file.good());
  EXPECT_EQ(static_cast<size_t>(file.tellg()), size_t(kSeconds) * kFps * kFrameBytes);

  // One look a second, half a second into it.
  std::string channels;
  for (int second = 0; second < kSeconds; ++second) {
    channels += DominantChannel(file, size_t(second) * kFps + kFps / 2);
  }
  // Switches at 15, 30 and 45 s lead through all four palettes, whichever
  // the run started with; none comes before 15 simulated seconds.
  EXPECT_EQ(std::set<char>(channels.begin(), channels.end()).size(), 3u) << channels;
  EXPECT_GE(channels.find_first_not_of(channels[0]), 15u) << channels;
}

}  // namespace
