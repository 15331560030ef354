// The module object as the host drives it: settings in and out, the refused
// preview, the start sequence of frame 0, and one run at a time.
#include <gtest/gtest.h>

#include <Message.h>
#include <ScreenSaver.h>
#include <View.h>
#include <Window.h>
#include <standin/Backend.h>
#include <standin/Offscreen.h>
#include <standin/Threads.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "support/effect_run.h"
#include "main3oldfast.h"
#include "support/settings_message.h"

namespace {

std::unique_ptr<BScreenSaver> MakeSaver(BMessage* settings) {
  return std::unique_ptr<BScreenSaver>(instantiate_screen_saver(settings, 0));
}

class SaverTest : public testing::Test {
 protected:
  void SetUp() override {
    saved_palpower_ = palpower.load();
    saved_num_p_ = num_p.load();
    standin::offscreen::ResetRecords();
  }
  void TearDown() override {
    standin::WaitForSpawnedThreads();
    palpower = saved_palpower_;
    num_p = saved_num_p_;
  }

 private:
  ScopedConfigHome config_home_;
  float saved_palpower_ = 0;
  int32 saved_num_p_ = 0;
};

using SaverSettingsTest = SaverTest;

TEST_F(SaverSettingsTest, ReadsFieldsOrTakesDefaults) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const struct {
    const char* name;
    std::function<void(BMessage&)> fill;
    float palpower;
    int32 num_p;
  } cases[] = {
      {"empty", [](BMessage&) {}, 1.0f, 250},
      {"both", [](BMessage& m) { m.AddFloat("palpower", 2.5f); m.AddInt32("num_p", 40); },
       2.5f, 40},
      {"num_p as float",
       [](BMessage& m) { m.AddFloat("palpower", 2.5f); m.AddFloat("num_p", 40.0f); }, 2.5f,
       250},
      {"palpower as int32",
       [](BMessage& m) { m.AddInt32("palpower", 3); m.AddInt32("num_p", 40); }, 1.0f, 40},
      {"num_p negative", [](BMessage& m) { m.AddInt32("num_p", -5); }, 1.0f, 0},
      {"num_p INT32_MIN", [](BMessage& m) { m.AddInt32("num_p", INT32_MIN); }, 1.0f, 0},
      {"num_p 0", [](BMessage& m) { m.AddInt32("num_p", 0); }, 1.0f, 0},
      {"num_p 1000", [](BMessage& m) { m.AddInt32("num_p", 1000); }, 1.0f, 1000},
      {"num_p 1001", [](BMessage& m) { m.AddInt32("num_p", 1001); }, 1.0f, 1000},
      {"num_p INT32_MAX", [](BMessage& m) { m.AddInt32("num_p", INT32_MAX); }, 1.0f, 1000},
      {"palpower NaN", [](BMessage& m) { m.AddFloat("palpower", kNaN); }, 1.0f, 250},
      {"palpower +inf", [](BMessage& m) { m.AddFloat("palpower", kInf); }, 1.0f, 250},
      {"palpower -inf", [](BMessage& m) { m.AddFloat("palpower", -kInf); }, 1.0f, 250},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    palpower = 7.0f;  // whatever an earlier instance left
    num_p = 7;
    BMessage settings;
    c.fill(settings);
    auto saver = MakeSaver(&settings);
    ASSERT_NE(saver, nullptr);
    EXPECT_EQ(palpower.load(), c.palpower);
    EXPECT_EQ(num_p.load(), c.num_p);
  }
}

TEST_F(SaverSettingsTest, SaveStateOfDefaults) {
  BMessage settings;
  auto saver = MakeSaver(&settings);
  BMessage saved;
  EXPECT_EQ(saver->SaveState(&saved), B_OK);
  EXPECT_EQ(saved.CountNames(B_ANY_TYPE), 2);
  EXPECT_TRUE(HoldsSettings(saved, 1.0f, 250));
  float power = 0;
  int32 count = 0;
  EXPECT_EQ(saved.FindFloat("palpower", 1, &power), B_BAD_INDEX);
  EXPECT_EQ(saved.FindInt32("num_p", 1, &count), B_BAD_INDEX);
}

TEST_F(SaverSettingsTest, SaveStateAddsAndNeverReplaces) {
  BMessage settings;
  settings.AddFloat("palpower", 2.5f);
  settings.AddInt32("num_p", 40);
  auto saver = MakeSaver(&settings);

  BMessage into;
  into.AddFloat("palpower", 3.0f);
  into.AddInt32("num_p", 7);
  into.AddInt8("other", 5);
  EXPECT_EQ(saver->SaveState(&into), B_OK);

  float power = 0;
  int32 count = 0;
  int8 other = 0;
  ASSERT_EQ(into.FindFloat("palpower", 0, &power), B_OK);
  EXPECT_EQ(power, 3.0f);
  ASSERT_EQ(into.FindFloat("palpower", 1, &power), B_OK);
  EXPECT_EQ(power, 2.5f);
  ASSERT_EQ(into.FindInt32("num_p", 0, &count), B_OK);
  EXPECT_EQ(count, 7);
  ASSERT_EQ(into.FindInt32("num_p", 1, &count), B_OK);
  EXPECT_EQ(count, 40);
  ASSERT_EQ(into.FindInt8("other", &other), B_OK);
  EXPECT_EQ(other, 5);

  // A field of the same name but another type refuses the value; the module
  // still reports success.
  BMessage clash;
  clash.AddInt32("palpower", 9);
  EXPECT_EQ(saver->SaveState(&clash), B_OK);
  EXPECT_EQ(clash.FindFloat("palpower", &power), B_BAD_TYPE);
}

// A host window whose end can be seen: Quit deletes it.
class ObservedWindow : public BWindow {
 public:
  explicit ObservedWindow(bool* gone)
      : BWindow(BRect(0, 0, 639, 479), "host", B_NO_BORDER_WINDOW, 0), gone_(gone) {}
  ~ObservedWindow() override { *gone_ = true; }

 private:
  bool* gone_;
};

// A host view in an observed window; the window owns the view.
struct HostView {
  bool window_gone = false;
  BWindow* window = new ObservedWindow(&window_gone);
  BView* view = new BView(BRect(0, 0, 639, 479), "saver", B_FOLLOW_LEFT_TOP, B_WILL_DRAW);

  HostView() { window->AddChild(view); }
  ~HostView() {
    if (!window_gone) window->Quit();
  }
  HostView(const HostView&) = delete;
  HostView& operator=(const HostView&) = delete;
};

std::vector<standin::SpawnedThread> ThreadsSince(size_t first) {
  const auto all = standin::SpawnedThreads();
  return {all.begin() + static_cast<std::ptrdiff_t>(std::min(first, all.size())), all.end()};
}

// Runs the frame-0 start sequence and answers how long Draw took.
std::chrono::milliseconds DrawFrameZero(BScreenSaver& saver, HostView& host) {
  const auto start = std::chrono::steady_clock::now();
  saver.Draw(host.view, 0);
  return std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
}

using SaverStartTest = SaverTest;

TEST_F(SaverStartTest, PreviewIsRefusedAndStartsNothing) {
  BMessage settings;
  auto saver = MakeSaver(&settings);
  HostView host;
  const size_t before = standin::SpawnedThreads().size();
  EXPECT_EQ(saver->StartSaver(host.view, true), B_ERROR);
  EXPECT_EQ(saver->StartSaver(host.view, false), B_OK);
  EXPECT_EQ(standin::SpawnedThreads().size(), before);
  EXPECT_FALSE(host.window_gone);
}

TEST_F(SaverStartTest, FramesOtherThanZeroDoNothing) {
  BMessage settings;
  auto saver = MakeSaver(&settings);
  HostView host;
  const size_t before = standin::SpawnedThreads().size();
  for (int32 frame : {1, 2, 1000, -1}) {
    SCOPED_TRACE(frame);
    const auto start = std::chrono::steady_clock::now();
    saver->Draw(host.view, frame);
    // Any part of the start sequence would sleep at least 0.2 s.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
  }
  EXPECT_EQ(standin::SpawnedThreads().size(), before);
  EXPECT_FALSE(host.window_gone);
}

TEST_F(SaverStartTest, FrameZeroQuitsTheWindowAndStartsBlur) {
  BMessage settings;
  auto saver = MakeSaver(&settings);
  ASSERT_EQ(saver->StartSaver(nullptr, false), B_OK);
  HostView host;
  const size_t before = standin::SpawnedThreads().size();
  standin::PressKeyAtRetrace(0, kEscapeKey, kEscapeByte);

  testing::internal::CaptureStdout();
  EXPECT_GE(DrawFrameZero(*saver, host), std::chrono::milliseconds(600));
  EXPECT_TRUE(host.window_gone);
  standin::WaitForSpawnedThreads();
  const std::string out = testing::internal::GetCapturedStdout();

  const auto started = ThreadsSince(before);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].name, "Blur");
  EXPECT_EQ(started[0].priority, 10);
  EXPECT_TRUE(started[0].resumed);
  EXPECT_TRUE(started[0].finished);
  EXPECT_EQ(standin::offscreen::RetraceCount(), 1);
  EXPECT_TRUE(out.ends_with("FPS: 0\n")) << out;
  EXPECT_FALSE(standin::offscreen::HasDisplay());
}

TEST_F(SaverStartTest, SecondStartDuringARunStartsNoSecondRun) {
  BMessage settings;
  testing::internal::CaptureStdout();

  // No Escape planned: the first run goes on until told otherwise.
  auto first = MakeSaver(&settings);
  HostView first_host;
  const size_t before = standin::SpawnedThreads().size();
  DrawFrameZero(*first, first_host);
  // No ASSERT until the run is told to end: the test must not leave it going.
  EXPECT_EQ(ThreadsSince(before).size(), 1u);

  // The host restarts the module: the sequence runs, the spawn is skipped.
  auto second = MakeSaver(&settings);
  HostView second_host;
  EXPECT_GE(DrawFrameZero(*second, second_host), std::chrono::milliseconds(600));
  EXPECT_TRUE(second_host.window_gone);
  EXPECT_EQ(ThreadsSince(before).size(), 1u);

  standin::PressKeyAtRetrace(1, kEscapeKey, kEscapeByte);
  standin::WaitForSpawnedThreads();
  EXPECT_FALSE(standin::offscreen::HasDisplay());

  // Once that run is over, the next frame 0 starts a run again.
  auto third = MakeSaver(&settings);
  HostView third_host;
  standin::PressKeyAtRetrace(0, kEscapeKey, kEscapeByte);
  DrawFrameZero(*third, third_host);
  standin::WaitForSpawnedThreads();
  testing::internal::GetCapturedStdout();

  const auto started = ThreadsSince(before);
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(started[1].name, "Blur");
  EXPECT_FALSE(standin::offscreen::HasDisplay());
}

}  // namespace
