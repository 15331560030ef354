// `quorvane record` for video tools, as a user runs it: a y4m that ffmpeg
// and the tests' own reader see as the frames shown, MP4 and WebM videos made
// by ffmpeg, one line and nothing written where ffmpeg is missing or fails,
// any file name taken as it is, and the warning before a large GIF.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/desktop_session.h"
#include "support/private_mount.h"
#include "support/record_program_fixture.h"
#include "support/record_y4m_reader.h"

namespace {

namespace fs = std::filesystem;
using namespace record_test;

#define NEED_FFMPEG()                                                                   \
  do {                                                                                  \
    if (!Found("ffmpeg") || !Found("ffprobe"))                                          \
      GTEST_SKIP() << "ffmpeg is not installed (Debian's ffmpeg), so no video is made"; \
  } while (false)

// What ffprobe says of a file's video: codec_name, width, height, pix_fmt,
// color_range, r_frame_rate, nb_read_frames (counted) and the duration.
std::map<std::string, std::string> Probe(const std::string& path) {
  const ProgramResult probe =
      RunProgram(desktop_test::FindTool("ffprobe"),
                 {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                  "stream=codec_name,width,height,pix_fmt,color_range,r_frame_rate,nb_read_frames:"
                  "format=duration",
                  "-of", "default=noprint_wrappers=1", path},
                 {});
  std::map<std::string, std::string> facts;
  EXPECT_EQ(probe.status, 0) << probe.err;
  for (const std::string& line : Lines(probe.out)) {
    const size_t equals = line.find('=');
    if (equals != std::string::npos) facts[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return facts;
}

// Whether the process is gone: no such process, or one that has ended and
// waits only to be reaped.
bool Gone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const size_t name = line.rfind(')');
  return name == std::string::npos || name + 2 >= line.size() || line[name + 2] == 'Z' ||
         line[name + 2] == 'X';
}

// The process's state letter in /proc (R, S, T for stopped, ...).
char StateOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const size_t name = line.rfind(')');
  return name != std::string::npos && name + 2 < line.size() ? line[name + 2] : '?';
}

// Every descriptor of any process that is open on a file in folder, named
// or not (an unnamed scratch file shows there as "folder/#123 (deleted)").
std::vector<std::string> HoldersOf(const std::string& folder) {
  std::vector<std::string> holders;
  std::error_code gone;
  for (const auto& process : fs::directory_iterator("/proc", gone)) {
    const std::string pid = process.path().filename();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    for (const auto& fd : fs::directory_iterator(process.path() / "fd", gone)) {
      const fs::path target = fs::read_symlink(fd.path(), gone);
      if (!gone && StartsWith(target.string(), folder + "/")) {
        holders.push_back(pid + ": " + target.string());
      }
    }
  }
  return holders;
}

class RecordVideoTest : public RecordProgramTest {
 protected:
  // The scratch files go in a folder of the test's own, to be seen gone;
  // PATH is the test's own unless path_ says another.
  std::map<std::string, std::string> Env() const override {
    std::map<std::string, std::string> env = RecordProgramTest::Env();
    env["TMPDIR"] = scratch_.path();
    if (!path_.empty()) env["PATH"] = path_;
    return env;
  }

  bool ScratchIsEmpty() const { return fs::is_empty(scratch_.path()); }

  // The same twelve frames in a format, as clip.<format>.
  std::string RecordTwelveFrames(const std::string& format) {
    return RecordFile("clip." + format, {"--frames", "12", "--clock-start", "9000000", "--fps",
                                         "20", "--format", format});
  }

  // A stand-in for ffmpeg in a folder put first on the program's PATH.
  void FfmpegThatSays(const std::string& script) {
    const std::string ffmpeg = tools_ / "ffmpeg";
    WriteTextFile(ffmpeg, "#!/bin/sh\n" + script + "\n");
    chmod(ffmpeg.c_str(), 0755);
    const char* path = std::getenv("PATH");
    path_ = tools_.path() + ":" + (path != nullptr ? path : "/usr/bin:/bin");
  }

  TempFolder scratch_;
  TempFolder tools_;
  std::string path_;
};

TEST_F(RecordVideoTest, AY4mSaysItsFormatAndHoldsTheShownFramesWithinRounding) {
  const std::string frames = RecordTwelveFrames("rgb24");
  const Y4mStream y4m = ReadY4m(RecordTwelveFrames("y4m"));
  ASSERT_TRUE(y4m.error.empty()) << y4m.error;
  const std::map<std::string, std::string> header = {{"W", "640"},
                                                     {"H", "480"},
                                                     {"F", "20:1"},
                                                     {"I", "p"},
                                                     {"A", "1:1"},
                                                     {"C", "444"},
                                                     {"XCOLORRANGE=LIMITED", ""}};
  EXPECT_EQ(y4m.fields, header) << y4m.header;
  ASSERT_EQ(y4m.frames.size(), 12u);
  for (size_t k = 0; k < y4m.frames.size(); ++k) {
    EXPECT_LE(LargestDifference(Y4mFrameToRgb(y4m, k), frames.substr(k * kFrameBytes, kFrameBytes)),
              2)
        << "frame " << k;
  }
}

TEST_F(RecordVideoTest, FfmpegReadsAY4mAsTheShownFramesToldNothingButItsName) {
  NEED_FFMPEG();
  const std::string frames = RecordTwelveFrames("rgb24");
  RecordTwelveFrames("y4m");
  const std::string path = out_ / "clip.y4m";
  const ProgramResult back =
      RunProgram(desktop_test::FindTool("ffmpeg"),
                 {"-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"}, {});
  ASSERT_EQ(back.status, 0) << back.err;
  ASSERT_EQ(back.out.size(), frames.size());
  EXPECT_LE(LargestDifference(back.out, frames), 2);
  const auto facts = Probe(path);
  EXPECT_EQ(facts.at("pix_fmt"), "yuv444p");
  EXPECT_EQ(facts.at("color_range"), "tv");
  EXPECT_EQ(facts.at("r_frame_rate"), "20/1");
  EXPECT_EQ(facts.at("nb_read_frames"), "12");
}

TEST_F(RecordVideoTest, Mp4AndWebmAreMadeByFfmpegAtTheSizeRateAndLengthRecorded) {
  NEED_FFMPEG();
  struct Case {
    std::string out;  // "-": standard output
    Words more;
    std::string codec;
  };
  const Case cases[] = {
      {"clip.mp4", {}, "h264"},
      {"clip.webm", {}, "vp9"},
      {"-", {"--format", "mp4"}, "h264"},
      {"-", {"--format", "webm"}, "vp9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out + " " + c.codec);
    const std::string path = out_ / (c.out == "-" ? "piped-" + c.codec : c.out);
    Words args = {"--out", c.out == "-" ? "-" : path, "--frames", "40",     "--fps",
                  "20",    "--clock-start",           "31337",    "--quiet"};
    args.insert(args.end(), c.more.begin(), c.more.end());
    const ProgramResult result = Record(args);
    if (c.out == "-") {
      EXPECT_EQ(result.status, 0) << result.err;
      ExpectOnlyTheSaversLines(result.err);
      WriteTextFile(path, result.out);
    } else {
      ExpectACleanRun(result);
    }
    const auto facts = Probe(path);
    EXPECT_EQ(facts.at("codec_name"), c.codec);
    EXPECT_EQ(facts.at("width"), "640");
    EXPECT_EQ(facts.at("height"), "480");
    EXPECT_EQ(facts.at("pix_fmt"), "yuv420p") << "what every player plays";
    EXPECT_EQ(facts.at("r_frame_rate"), "20/1");
    EXPECT_EQ(facts.at("nb_read_frames"), "40");
    EXPECT_NEAR(std::stod(facts.at("duration")), 2.0, 0.001);
    EXPECT_TRUE(ScratchIsEmpty());
  }
}

TEST_F(RecordVideoTest, WithoutFfmpegItSaysSoInOneLineBeforeAnythingRuns) {
  path_ = tools_.path();  // a PATH with no ffmpeg on it
  const std::string clip = out_ / "clip.mp4";
  struct Case {
    Words args;
    std::string says;
  };
  const Case cases[] = {
      {{"--out", clip}, "recording to " + clip},
      {{"--out", "-", "--format", "webm"}, "recording a WebM to standard output"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    Words args = c.args;
    args.insert(args.end(), {"--frames", "5"});
    const ProgramResult result = Record(args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "quorvane: " + c.says +
                              " needs the ffmpeg program, which is not installed (not found on "
                              "PATH): install ffmpeg, or record to a .y4m file and convert that\n");
    EXPECT_EQ(result.out, "") << "the saver was never loaded";
  }
  EXPECT_TRUE(OutEntries().empty());
}

TEST_F(RecordVideoTest, FfmpegFailingIsShownInItsWordsAndTheOldFileIsKept) {
  struct Case {
    std::string script;
    std::string says;
  };
  const Case cases[] = {
      {"echo '[libx264 @ 0x5] no such preset' >&2\necho 'Error opening output' >&2\nexit 1",
       "quorvane: ffmpeg ended with status 1 while making the MP4 video; it said:\n"
       "  [libx264 @ 0x5] no such preset\n  Error opening output\n"},
      {"head -c 2000000 >/dev/null\nkill -9 $$",
       "quorvane: ffmpeg was ended by signal 9 (Killed) while making the MP4 video, and said "
       "nothing\n"},
  };
  const std::string clip = out_ / "clip.mp4";
  WriteTextFile(clip, "the old clip");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    FfmpegThatSays(c.script);
    const ProgramResult result = Record({"--out", clip, "--frames", "30", "--quiet"});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(Contains(result.err, c.says)) << result.err;
    EXPECT_EQ(ReadTextFile(clip), "the old clip");
    EXPECT_EQ(OutEntries(), std::vector<std::string>{"clip.mp4"}) << "no temporary left";
    EXPECT_TRUE(ScratchIsEmpty());
  }
}

TEST_F(RecordVideoTest, AnFfmpegThatEndsWellWithoutAVideoFailsAndTheOldFileIsKept) {
  struct Case {
    std::string script;
    Words format;
    std::string says;
  };
  const Case cases[] = {
      {"cat >/dev/null\nexit 0", {},
       "quorvane: ffmpeg ended with status 0 without writing the MP4 video\n"},
      {"cat >/dev/null", {"--format", "webm"},
       "quorvane: ffmpeg ended with status 0 without writing the WebM video\n"},
      // Gone before it read the frames.
      {"exit 0", {}, "quorvane: cannot write to ffmpeg: "},
      {"cat >/dev/null\necho 'not a video' >/proc/self/fd/3\necho 'Output #0, mp4' >&2", {},
       "quorvane: ffmpeg ended with status 0 but what it wrote is no MP4 video; it said:\n"
       "  Output #0, mp4\n"},
      {"cat >/dev/null\nhead -c 64 /dev/zero >/proc/self/fd/3", {"--format", "webm"},
       "quorvane: ffmpeg ended with status 0 but what it wrote is no WebM video\n"},
  };
  const std::string clip = out_ / "clip.mp4";
  WriteTextFile(clip, "the old clip");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    FfmpegThatSays(c.script);
    Words args = {"--out", clip, "--frames", "30", "--quiet"};
    args.insert(args.end(), c.format.begin(), c.format.end());
    const ProgramResult result = Record(args);
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(Contains(result.err, c.says)) << result.err;
    EXPECT_EQ(ReadTextFile(clip), "the old clip");
    EXPECT_EQ(OutEntries(), std::vector<std::string>{"clip.mp4"}) << "no temporary left";
    EXPECT_TRUE(ScratchIsEmpty());
  }
  // To standard output nothing at all comes, not an empty video.
  FfmpegThatSays("cat >/dev/null");
  const ProgramResult piped = Record({"--out", "-", "--format", "mp4", "--frames", "5"});
  EXPECT_EQ(piped.status, 1);
  EXPECT_EQ(piped.out, "");
  EXPECT_TRUE(Contains(piped.err, "without writing the MP4 video")) << piped.err;
}

TEST_F(RecordVideoTest, FfmpegsLastLinesAreShownHoweverMuchItSaidFirst) {
  // Far more than a screenful of noise, and what went wrong at the end.
  FfmpegThatSays(
      "yes '[h264 @ 0x5] a warning of no interest' | head -n 50000 >&2\n"
      "echo 'Error while writing: the real cause' >&2\nexit 1");
  const ProgramResult result = Record({"--out", out_ / "clip.mp4", "--frames", "30", "--quiet"});
  EXPECT_EQ(result.status, 1);
  const std::vector<std::string> lines = Lines(result.err);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "  Error while writing: the real cause") << result.err;
  EXPECT_LT(result.err.size(), 4096u) << "a few of its last lines, not all it said";
  EXPECT_TRUE(Contains(result.err, "ffmpeg ended with status 1 while making the MP4 video; it "
                                   "said:\n  ... "))
      << result.err;
  EXPECT_TRUE(OutEntries().empty());
  EXPECT_TRUE(ScratchIsEmpty());
}

TEST_F(RecordVideoTest, AFullScratchFolderIsToldInFfmpegsWords) {
  NEED_FFMPEG();
  const std::string clip = out_ / "clip.mp4";
  const std::string answer = InChild([&]() -> std::string {
    if (std::string problem = private_mount::MountTmpfs(scratch_.path(), "256k");
        !problem.empty()) {
      return problem;
    }
    private_mount::Fill(scratch_.path());
    const ProgramResult result = Record({"--out", clip, "--frames", "60", "--quiet"});
    std::error_code ignored;
    fs::remove(scratch_ / "filler", ignored);
    return std::to_string(result.status) + "\n" + result.err;
  });
  if (StartsWith(answer, private_mount::kSkipped)) GTEST_SKIP() << answer;
  EXPECT_TRUE(StartsWith(answer, "1\n")) << answer;
  // Which status ffmpeg ends with on a full disk is its own choice and
  // changes from one release to the next (1 from 5.1, 228 from 7.1: -ENOSPC
  // in a byte): what holds is a failure status, told with ffmpeg's words.
  static const std::regex told(
      "quorvane: ffmpeg ended with status ([0-9]+) while making the MP4 video; it said:\n");
  std::smatch status;
  EXPECT_TRUE(std::regex_search(answer, status, told)) << answer;
  if (!status.empty()) {
    EXPECT_NE(status[1].str(), "0") << answer;
  }
  EXPECT_TRUE(Contains(answer, strerror(ENOSPC))) << answer;
  EXPECT_TRUE(OutEntries().empty());
}

TEST_F(RecordVideoTest, HoweverTheRecordingEndsItsFfmpegEndsWithItAndLeavesNothing) {
  NEED_FFMPEG();
  const std::string realFfmpeg = desktop_test::FindTool("ffmpeg");
  const std::string pidFile = tools_ / "ffmpeg.pid";
  struct Case {
    const char* what;
    std::string script;  // after the line that notes its process number
    bool stop;           // stopped with SIGSTOP once it runs
  };
  const Case cases[] = {
      // Busy finishing the video after its input has ended, for longer
      // than anyone waits for a recording that was ended.
      {"still finishing", "cat >/dev/null\nexec sleep 60", false},
      {"stopped", "exec " + Quoted(realFfmpeg) + " \"$@\"", true},
      {"hung, reading nothing", "exec sleep 60", false},
  };
  for (const Case& c : cases) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGKILL}) {
      SCOPED_TRACE(std::string(c.what) + ", " + strsignal(signal));
      std::error_code ignored;
      fs::remove(pidFile, ignored);
      FfmpegThatSays("echo $$ > " + Quoted(pidFile) + "\n" + c.script);
      desktop_test::Process recording(
          {kProgram, "record", "--out", out_ / "clip.mp4", "--frames", "100000", "--quiet"},
          Env());
      ASSERT_TRUE(recording.Started());
      const auto deadline = desktop_test::Clock::now() + std::chrono::seconds(20);
      pid_t ffmpeg = 0;
      while (desktop_test::Clock::now() < deadline) {
        std::ifstream noted(pidFile);
        if (noted >> ffmpeg && ffmpeg > 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      ASSERT_GT(ffmpeg, 0) << "ffmpeg was never started";
      if (c.stop) {
        // Once it is the real ffmpeg, and has had frames to work on.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(ffmpeg, SIGSTOP);
        while (StateOf(ffmpeg) != 'T' && desktop_test::Clock::now() < deadline) {
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      recording.Signal(signal);
      EXPECT_EQ(recording.Wait(std::chrono::seconds(10)), -signal);
      // What ffmpeg started itself (the stand-in's cat) holds its copies of
      // the descriptors until it has seen its input end and gone: a moment
      // after ffmpeg, on a busy machine.
      const auto grace = desktop_test::Clock::now() + std::chrono::seconds(3);
      while ((!Gone(ffmpeg) || !HoldersOf(scratch_.path()).empty()) &&
             desktop_test::Clock::now() < grace) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      EXPECT_TRUE(Gone(ffmpeg)) << "ffmpeg is still there, in state " << StateOf(ffmpeg);
      EXPECT_EQ(HoldersOf(scratch_.path()), std::vector<std::string>{}) << "a scratch file is held";
      EXPECT_TRUE(ScratchIsEmpty());
      EXPECT_TRUE(OutEntries().empty());
      if (!Gone(ffmpeg)) kill(ffmpeg, SIGKILL);  // ours, and no other test's
    }
  }
}

TEST_F(RecordVideoTest, AnyFileNameIsTakenAsItIsWithNoShellInBetween) {
  NEED_FFMPEG();
  const std::string tricky = "it's \"quoted\" $(touch pwned) `touch pwned`; & | > x * file:.webm";
  const ProgramResult named =
      Record({"--out", out_ / tricky, "--frames", "10", "--clock-start", "1", "--quiet"});
  EXPECT_EQ(named.status, 0) << named.err;
  // A leading dash, given as it is from the folder it is in.
  const std::string dashed = "-y -i dash.mp4";
  const ProgramResult dash = Shell("cd " + Quoted(out_.path()) + " && exec \"$Q\" record --out " +
                                   Quoted(dashed) + " --frames 10 --clock-start 1 --quiet");
  EXPECT_EQ(dash.status, 0) << dash.err;

  const std::vector<std::string> entries = OutEntries();
  EXPECT_EQ(std::set<std::string>(entries.begin(), entries.end()),
            (std::set<std::string>{tricky, dashed}));
  EXPECT_EQ(Probe(out_ / tricky).at("codec_name"), "vp9");
  EXPECT_EQ(Probe(out_ / dashed).at("codec_name"), "h264");
  EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(RecordVideoTest, ALargeGifIsWarnedOfBeforeItsFirstFrameAndTheRecordingGoesOn) {
  const std::string err = scratch_ / "err";
  const std::string gif = out_ / "long.gif";
  desktop_test::Process program({kProgram, "record", "--out", gif, "--frames", "2000", "--quiet"},
                                Env(), "", err);
  ASSERT_TRUE(program.Started());
  const auto deadline = desktop_test::Clock::now() + std::chrono::seconds(20);
  while (!Contains(desktop_test::ReadFile(err), "\n") && desktop_test::Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(Lines(desktop_test::ReadFile(err)).at(0),
            "quorvane: this GIF will be about 300 MB (2000 frames of about 150 KB each); an .mp4 "
            "or .webm video of it (made with ffmpeg) is some 30 times smaller");
  EXPECT_EQ(program.Wait(std::chrono::milliseconds(500)), desktop_test::Process::kStillRunning);
  program.Signal(SIGKILL);
  program.Wait(std::chrono::seconds(10));
  EXPECT_TRUE(OutEntries().empty()) << "a killed recording leaves nothing";

  const ProgramResult small = Record({"--out", out_ / "short.gif", "--frames", "100", "--quiet"});
  EXPECT_EQ(small.status, 0) << small.err;
  EXPECT_FALSE(Contains(small.err, "this GIF")) << small.err;
}

TEST_F(RecordVideoTest, AVideoShowsTheProgressLineAsTheOtherFormatsDo) {
  NEED_FFMPEG();
  if (!Found("script")) GTEST_SKIP() << "util-linux's script is not installed";
  const ProgramResult shown = Shell("script -qec \"\\\"$Q\\\" record --out " +
                                    Quoted(out_ / "a.mp4") + " --frames 20\" /dev/null");
  EXPECT_EQ(shown.status, 0) << shown.out;
  EXPECT_TRUE(Contains(shown.out, "\rquorvane: recorded 20 of 20 frames")) << shown.out;
}

}  // namespace
