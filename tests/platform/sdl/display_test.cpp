// The platform's windows on a real desktop (Xvfb): the full-screen window's
// scan-out, the display taken away and given back with the window, keys from
// the keyboard, alerts, and the host's plain window.
#include <AppDefs.h>
#include <Alert.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <Screen.h>
#include <Window.h>
#include <WindowScreen.h>

#include <standin/Backend.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/close_window.h"
#include "support/desktop_session.h"
#include "support/platform_test_util.h"
#include "support/x_window.h"

#ifdef QUORVANE_WITH_SDL

namespace {

using desktop_test::PressKey;
using desktop_test::RunTool;
using desktop_test::Screenshot;
using platform_test::Mailbox;
using platform_test::Self;

constexpr int kWidth = 640, kHeight = 480;
// A 16:9 screen, so the 4:3 display gets bars left and right: scaled by 1.5
// to 960 x 720, from x = 160.
constexpr int kScreenWidth = 1280, kScreenHeight = 720;
constexpr double kScale = 1.5;
constexpr int kLeft = 160;
constexpr uint32_t kBlack = 0x000000;
// How long a step the display is sure to take may last before the test
// calls it hung: far longer than any step takes, on a loaded machine too.
const auto kHungAfter = std::chrono::seconds(20) * QUORVANE_TEST_TIME_SCALE;

struct Heard {
  bool connected;  // else a message
  bool active;
  thread_id thread;
  bool locked;
  uint32 what;
  int32 key;
  int8 byte;
};
using HeardList = std::vector<Heard>;

// 8 x 8 blocks of 80 x 60 pixels, each its own colour index.
uint8 PatternIndex(int x, int y) { return static_cast<uint8>(1 + 3 * ((x / 80) + 8 * (y / 60))); }

rgb_color PaletteEntry(int i) {
  return rgb_color{static_cast<uint8>(i), static_cast<uint8>(255 - i),
                   static_cast<uint8>((i * 7) & 0xff), 255};
}

uint32_t Rgb(const rgb_color& c) { return (uint32_t(c.red) << 16) | (uint32_t(c.green) << 8) | c.blue; }

// Paints the pattern at its first connection, keeps the display while it
// is away and puts it back at the next, as the saver's window does.
class PatternScreen : public BWindowScreen {
 public:
  PatternScreen(status_t* error, Mailbox<HeardList>* heard)
      : BWindowScreen("Pattern", B_8_BIT_640x480, error), fHeard(heard) {}

  void ScreenConnected(bool active) override {
    auto* memory = static_cast<uint8*>(CardInfo()->frame_buffer);
    const size_t bytes = static_cast<size_t>(kWidth) * kHeight;
    if (!active) {
      fSaved.assign(memory, memory + bytes);
    } else if (fSaved.empty()) {
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) memory[y * kWidth + x] = PatternIndex(x, y);
    } else {
      std::memcpy(memory, fSaved.data(), bytes);
    }
    Record(Heard{true, active, Self(), IsLocked(), 0, 0, 0});
  }

  void MessageReceived(BMessage* message) override {
    Heard heard{false, false, Self(), IsLocked(), message->what, -1, 0};
    message->FindInt32("key", &heard.key);
    message->FindInt8("byte", &heard.byte);
    Record(heard);
  }

 private:
  void Record(const Heard& heard) {
    fHeard->Change([&](HeardList& all) { all.push_back(heard); });
  }

  Mailbox<HeardList>* fHeard;
  std::vector<uint8> fSaved;
};

size_t Connections(const HeardList& all, bool active) {
  size_t n = 0;
  for (const Heard& h : all) n += h.connected && h.active == active;
  return n;
}

std::vector<Heard> Messages(const HeardList& all) {
  std::vector<Heard> messages;
  for (const Heard& h : all)
    if (!h.connected) messages.push_back(h);
  return messages;
}

class SdlDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    QUORVANE_NEED_X_SERVER(xvfb_);
    setenv("DISPLAY", xvfb_.Display().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    std::string why;
    ASSERT_TRUE(standin::UseBackend(standin::BackendKind::kSdl, standin::DesktopOptions(), &why))
        << why;
  }

  void TearDown() override {
    if (screen_ != nullptr) screen_->Quit();
    standin::CloseBackend();
    unsetenv("DISPLAY");
  }

  // A pattern screen shown, connected, and on the desktop (in a window of
  // the display's own unless it draws into another one).
  void ShowPattern(bool ownWindow = true) {
    status_t error = B_ERROR;
    screen_ = new PatternScreen(&error, &heard_);
    ASSERT_EQ(error, B_OK);
    rgb_color colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = PaletteEntry(i);
    screen_->SetColorList(colours);
    screen_->Show();
    ASSERT_TRUE(heard_.WaitFor([](const HeardList& all) { return Connections(all, true) == 1; }));
    if (ownWindow) {
      window_ = desktop_test::WaitForWindow(xvfb_.Display(), "Quorvane");
      ASSERT_NE(window_, "");
    }
    WaitForScanOuts();
  }

  // A scan-out follows each retrace; three make sure that one has shown
  // everything set before the call.
  static void WaitForScanOuts() {
    BScreen screen;
    for (int i = 0; i < 3; ++i) ASSERT_EQ(screen.WaitForRetrace(), B_OK);
  }

  Screenshot Shot() {
    Screenshot shot;
    EXPECT_TRUE(desktop_test::TakeScreenshot(xvfb_.Display(), &shot));
    return shot;
  }

  void Focus() { RunTool(xvfb_.Display(), {"xdotool", "windowfocus", "--sync", window_}); }

  desktop_test::Xvfb xvfb_{std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight)};
  Mailbox<HeardList> heard_;
  PatternScreen* screen_ = nullptr;
  std::string window_;
};

// Where the scaled display stands: its left, top, width and height.
struct Place {
  int x, y, width, height;
};

// The pattern's blocks, each at its middle, in the display scaled to `place`.
// false at the first block that is not there.
bool PatternAt(const Screenshot& shot, const rgb_color* palette, const Place& place,
               std::string* wrong = nullptr) {
  for (int by = 0; by < 8; ++by) {
    for (int bx = 0; bx < 8; ++bx) {
      const int x = bx * 80 + 40, y = by * 60 + 30;
      const int sx = place.x + x * place.width / kWidth;
      const int sy = place.y + y * place.height / kHeight;
      if (shot.At(sx, sy) != Rgb(palette[PatternIndex(x, y)])) {
        if (wrong != nullptr) *wrong = "block " + std::to_string(bx) + "," + std::to_string(by);
        return false;
      }
    }
  }
  return true;
}

void ExpectPattern(const Screenshot& shot, const rgb_color* palette) {
  ASSERT_EQ(shot.width, kScreenWidth);
  ASSERT_EQ(shot.height, kScreenHeight);
  const Place place{kLeft, 0, static_cast<int>(kWidth * kScale), kScreenHeight};
  std::string wrong;
  EXPECT_TRUE(PatternAt(shot, palette, place, &wrong)) << wrong;
}

TEST_F(SdlDisplayTest, TheDisplayIsScaledToFitBetweenBlackBarsInTheColoursOfItsTable) {
  ASSERT_NO_FATAL_FAILURE(ShowPattern());
  rgb_color palette[256];
  for (int i = 0; i < 256; ++i) palette[i] = PaletteEntry(i);
  const Screenshot shot = Shot();
  ExpectPattern(shot, palette);
  for (int y = 0; y < kScreenHeight; y += 7) {
    for (int x : {0, kLeft - 1, kScreenWidth - kLeft, kScreenWidth - 1}) {
      ASSERT_EQ(shot.At(x, y), kBlack) << x << "," << y;
    }
  }

  // A new colour table shows at the next scan-out.
  for (int i = 0; i < 256; ++i) palette[i] = rgb_color{200, 10, static_cast<uint8>(i), 255};
  screen_->SetColorList(palette);
  WaitForScanOuts();
  ExpectPattern(Shot(), palette);
}

TEST_F(SdlDisplayTest, HidingTheWindowTakesTheDisplayAwayAndShowingItRestoresTheSameFrame) {
  ASSERT_NO_FATAL_FAILURE(ShowPattern());
  const Screenshot before = Shot();

  RunTool(xvfb_.Display(), {"xdotool", "windowunmap", "--sync", window_});
  ASSERT_TRUE(heard_.WaitFor([](const HeardList& all) { return Connections(all, false) == 1; }));
  RunTool(xvfb_.Display(), {"xdotool", "windowmap", "--sync", window_});
  ASSERT_TRUE(heard_.WaitFor([](const HeardList& all) { return Connections(all, true) == 2; }));
  WaitForScanOuts();

  const Screenshot after = Shot();
  EXPECT_TRUE(after.rgb == before.rgb) << "the restored screen differs from the one taken away";
  for (const Heard& h : heard_.Get()) {
    EXPECT_EQ(h.thread, screen_->Thread());
    EXPECT_TRUE(h.locked);
  }
}

// The keys the window's messages have left down, as the saver's key table
// has them.
std::set<int32> KeysDown(const HeardList& all) {
  std::set<int32> down;
  for (const Heard& h : Messages(all)) {
    if (h.what == B_KEY_DOWN || h.what == B_UNMAPPED_KEY_DOWN) {
      down.insert(h.key);
    } else {
      down.erase(h.key);
    }
  }
  return down;
}

// The saver's part while keys are typed: once a frame it reads which keys
// are down, then waits for the retrace. Runs until `done` holds of what the
// window heard (at most 10 s); answers every key a read found down.
std::set<int32> DrawFramesUntil(const Mailbox<HeardList>& heard,
                                const std::function<bool(const HeardList&)>& done) {
  std::set<int32> read;
  BScreen screen;
  const auto deadline = desktop_test::Clock::now() + std::chrono::seconds(10);
  for (HeardList now = heard.Get(); !done(now) && desktop_test::Clock::now() < deadline;
       now = heard.Get()) {
    const std::set<int32> down = KeysDown(now);
    read.insert(down.begin(), down.end());
    EXPECT_EQ(screen.WaitForRetrace(), B_OK);
  }
  return read;
}

TEST_F(SdlDisplayTest, KeysFromTheKeyboardArriveAsThePlatformsKeyMessagesAndEachIsReadDown) {
  ASSERT_NO_FATAL_FAILURE(ShowPattern());
  struct Expected {
    uint32 what;
    int32 key;
    int8 byte;
  };
  const Expected expected[] = {
      {B_KEY_DOWN, 0x3c, 'a'},          {B_KEY_UP, 0x3c, 'a'},
      {B_UNMAPPED_KEY_DOWN, 0x4b, 0},   {B_UNMAPPED_KEY_UP, 0x4b, 0},
      {B_KEY_DOWN, 0x01, B_ESCAPE},     {B_KEY_UP, 0x01, B_ESCAPE},
      {B_KEY_DOWN, 0x57, 0x1e},         {B_KEY_UP, 0x57, 0x1e},
  };
  const std::vector<const char*> keys = {"a", "Shift_L", "Escape", "Up"};
  struct Case {
    const char* name;
    std::function<void()> type;
  };
  const Case cases[] = {
      {"held as a person presses them, the window focused",
       [&] {
         Focus();
         for (const char* key : keys) PressKey(xvfb_.Display(), key);
       }},
      // Each press and its release back to back, as fast fingers and remote
      // desktops send them, to a window nobody focused.
      {"tapped, no window focused",
       [&] {
         std::vector<std::string> tap = {"xdotool", "key", "--delay", "0"};
         tap.insert(tap.end(), keys.begin(), keys.end());
         RunTool(xvfb_.Display(), tap);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    heard_.Change([](HeardList& all) { all.clear(); });
    // Typed while the frames are drawn, as a person types into a running saver.
    std::future<void> typing = std::async(std::launch::async, c.type);
    const std::set<int32> read = DrawFramesUntil(heard_, [&](const HeardList& all) {
      return typing.wait_for(std::chrono::seconds(0)) == std::future_status::ready &&
             Messages(all).size() >= std::size(expected);
    });
    typing.get();
    EXPECT_EQ(read, (std::set<int32>{0x3c, 0x4b, 0x01, 0x57})) << "a key was never read down";

    const std::vector<Heard> messages = Messages(heard_.Get());
    ASSERT_EQ(messages.size(), std::size(expected));
    // Each key's press comes before its release; other keys may come between.
    for (size_t k = 0; k < std::size(expected); k += 2) {
      SCOPED_TRACE(k / 2);
      std::vector<Heard> ofKey;
      for (const Heard& h : messages)
        if (h.key == expected[k].key) ofKey.push_back(h);
      ASSERT_EQ(ofKey.size(), 2u);
      for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(ofKey[i].what, expected[k + i].what);
        EXPECT_EQ(ofKey[i].byte, expected[k + i].byte);
        EXPECT_EQ(ofKey[i].thread, screen_->Thread());
      }
    }
    EXPECT_TRUE(KeysDown(heard_.Get()).empty());
  }
}

TEST_F(SdlDisplayTest, ClosingTheWindowIsToldToTheHostsHandlerAndTypesNoKeyOfItsOwn) {
  if (!desktop_test::kSpeaksX11) GTEST_SKIP() << "closing a window takes libx11-dev";
  ASSERT_NO_FATAL_FAILURE(ShowPattern());
  using Ends = std::vector<standin::DisplayEnd>;
  // Set before the close, the handler hears it on the display's thread; set
  // after, it hears the end that was kept for it at once.
  for (const bool handlerFirst : {true, false}) {
    SCOPED_TRACE(handlerFirst ? "handler set first" : "handler set after the close");
    Mailbox<Ends> ends;
    struct Listening {
      explicit Listening(Mailbox<Ends>* into) {
        standin::OnDisplayEnded([into](standin::DisplayEnd end) {
          into->Change([end](Ends& all) { all.push_back(end); });
        });
      }
      ~Listening() { standin::OnDisplayEnded(nullptr); }
    };
    std::optional<Listening> listening;
    if (handlerFirst) listening.emplace(&ends);
    ASSERT_TRUE(desktop_test::AskToClose(xvfb_.Display(), window_));
    if (handlerFirst) {
      ASSERT_TRUE(ends.WaitFor([](const Ends& all) { return !all.empty(); }));
    } else {
      // The display pumps its events before each retrace.
      WaitForScanOuts();
      listening.emplace(&ends);
    }
    EXPECT_EQ(ends.Get(), Ends{standin::DisplayEnd::kWindowClosed});
  }
  WaitForScanOuts();
  EXPECT_TRUE(Messages(heard_.Get()).empty());
  EXPECT_EQ(Connections(heard_.Get(), false), 0u) << "the close took the display away";
}

TEST_F(SdlDisplayTest, AnAlertIsAModalBoxThatItsKeysAnswer) {
  struct Case {
    std::vector<const char*> buttons;
    const char* key;
    int32 answer;
  };
  const Case cases[] = {
      {{"Okay, shit!"}, "Escape", 0},
      {{"Okay, shit!"}, "Return", 0},
      {{"Cancel", "Go on"}, "Escape", 0},  // the first button has Escape
      {{"Cancel", "Go on"}, "Return", 1},  // the last one is the default
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " with " + std::to_string(c.buttons.size()) + " buttons");
    auto* alert = new BAlert("ZNDRW Error!", "create_area failed!", c.buttons[0],
                             c.buttons.size() > 1 ? c.buttons[1] : NULL, NULL, B_WIDTH_AS_USUAL,
                             B_OFFSET_SPACING, B_STOP_ALERT);
    alert->SetShortcut(0, B_ESCAPE);
    // Go() on a thread of its own that is not waited for, so that a box that
    // never shows or never answers fails the test instead of hanging it.
    std::packaged_task<int32()> going([alert] { return alert->Go(); });
    std::future<int32> pressed = going.get_future();
    std::thread(std::move(going)).detach();
    const std::string box =
        desktop_test::WaitForWindow(xvfb_.Display(), "ZNDRW Error!", kHungAfter);
    ASSERT_NE(box, "");
    RunTool(xvfb_.Display(), {"xdotool", "windowfocus", "--sync", box});
    PressKey(xvfb_.Display(), c.key);
    ASSERT_EQ(pressed.wait_for(kHungAfter), std::future_status::ready);
    EXPECT_EQ(pressed.get(), c.answer);
  }
}

TEST_F(SdlDisplayTest, APlainWindowIsABlackScreenThatGoesAfterTheWindow) {
  auto* window = new BWindow(BRect(100, 100, 739, 579), "Host", B_TITLED_WINDOW, 0);
  window->Show();
  ASSERT_NE(desktop_test::WaitForWindow(xvfb_.Display(), "Quorvane"), "");
  WaitForScanOuts();
  const Screenshot shot = Shot();
  EXPECT_EQ(shot.width, kScreenWidth);
  EXPECT_TRUE(shot.AllOf(kBlack));

  window->Quit();
  const auto deadline = desktop_test::Clock::now() + std::chrono::seconds(10);
  bool still = true;
  do {
    still = !desktop_test::VisibleWindows(xvfb_.Display(), "Quorvane").empty();
  } while (still && desktop_test::Clock::now() < deadline);
  EXPECT_FALSE(still) << "the desktop window stayed after its last window went";
}

// The display drawn into a window of another program's, which its owner
// resizes as it likes (XScreenSaver's preview pane follows its dialog).
class SdlForeignWindowTest : public SdlDisplayTest {
 protected:
  void SetUp() override {
    QUORVANE_NEED_X_SERVER(xvfb_);
    if (!desktop_test::kSpeaksX11) GTEST_SKIP() << "a window of the test's own takes libx11-dev";
    setenv("DISPLAY", xvfb_.Display().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    given_ = std::make_unique<desktop_test::XWindow>(xvfb_.Display(), kWidth, kHeight);
    ASSERT_NE(given_->Id(), "");
    standin::DesktopOptions options;
    options.foreignWindow = static_cast<uint32>(std::stoul(given_->Id(), nullptr, 16));
    std::string why;
    ASSERT_TRUE(standin::UseBackend(standin::BackendKind::kSdl, options, &why)) << why;
  }

  // Screenshots until the pattern stands at `place`; the last one taken.
  Screenshot WaitForPatternAt(const rgb_color* palette, const Place& place) {
    Screenshot shot;
    const auto deadline = desktop_test::Clock::now() + std::chrono::seconds(10);
    do {
      WaitForScanOuts();
      shot = Shot();
    } while (!PatternAt(shot, palette, place) && desktop_test::Clock::now() < deadline);
    return shot;
  }

  std::unique_ptr<desktop_test::XWindow> given_;
};

TEST_F(SdlForeignWindowTest, ResizedByItsOwnerItShowsTheDisplayScaledToTheNewSizeBetweenBars) {
  ASSERT_NO_FATAL_FAILURE(ShowPattern(false));
  rgb_color palette[256];
  for (int i = 0; i < 256; ++i) palette[i] = PaletteEntry(i);
  // The same fit as on a whole screen of the window's size.
  struct Case {
    int width, height;
    Place picture;
  };
  const Case cases[] = {
      {640, 480, {0, 0, 640, 480}},
      {960, 300, {280, 0, 400, 300}},
      {320, 720, {0, 240, 320, 240}},
      {1280, 720, {kLeft, 0, 960, 720}},
      {700, 525, {0, 0, 700, 525}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    RunTool(xvfb_.Display(), {"xdotool", "windowsize", given_->Id(), std::to_string(c.width),
                              std::to_string(c.height)});
    const Screenshot shot = WaitForPatternAt(palette, c.picture);
    std::string wrong;
    EXPECT_TRUE(PatternAt(shot, palette, c.picture, &wrong)) << wrong;
    // Black bars just beside the picture, inside the window, and nothing of
    // the old picture beyond them.
    const Place& p = c.picture;
    for (int y = 0; y < c.height; y += 5) {
      for (int x : {p.x - 1, p.x + p.width}) {
        if (x >= 0 && x < c.width) {
          EXPECT_EQ(shot.At(x, y), kBlack) << x << "," << y;
        }
      }
    }
    for (int x = 0; x < c.width; x += 5) {
      for (int y : {p.y - 1, p.y + p.height}) {
        if (y >= 0 && y < c.height) {
          EXPECT_EQ(shot.At(x, y), kBlack) << x << "," << y;
        }
      }
    }
  }
}

}  // namespace

#endif  // QUORVANE_WITH_SDL
