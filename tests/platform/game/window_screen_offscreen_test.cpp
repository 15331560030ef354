// The full-screen window on the offscreen display: where and when it hears
// of the display, what the display memory and colour table hold, keys.
#include <AppDefs.h>
#include <Message.h>
#include <Screen.h>
#include <WindowScreen.h>

#include <standin/Backend.h>
#include <standin/Offscreen.h>

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <thread>
#include <vector>

#include "support/platform_test_util.h"

namespace {

using platform_test::Mailbox;
using platform_test::Self;
namespace offscreen = standin::offscreen;

constexpr uint32 kHideYourself = 0x68696465;
constexpr uint8 kPainted = 0x11;

struct Event {
  enum Kind { kConnected, kDisconnected, kMessage } kind;
  thread_id thread;
  bool locked;
  void* frameBuffer;
  uint32 what;
  bool hasKey;
  int32 key;
  bool hasByte;
  int8 byte;
};

using Events = std::vector<Event>;

// Paints the display at each connection, the way a drawing layer clears it,
// and records everything it is told.
class ProbeScreen : public BWindowScreen {
 public:
  ProbeScreen(uint32 space, status_t* error, Mailbox<Events>* events)
      : BWindowScreen("Probe", space, error), fEvents(events) {}

  void ScreenConnected(bool active) override {
    Event event{active ? Event::kConnected : Event::kDisconnected, Self(), IsLocked(),
                CardInfo()->frame_buffer, 0, false, 0, false, 0};
    if (active) {
      std::memset(CardInfo()->frame_buffer, kPainted,
                  static_cast<size_t>(CardInfo()->bytes_per_row) * CardInfo()->height);
    }
    fEvents->Change([&](Events& all) { all.push_back(event); });
  }

  void MessageReceived(BMessage* message) override {
    Event event{Event::kMessage, Self(), IsLocked(), nullptr, message->what, false, 0, false, 0};
    event.hasKey = message->FindInt32("key", &event.key) == B_OK;
    event.hasByte = message->FindInt8("byte", &event.byte) == B_OK;
    if (message->what == kHideYourself) {
      Hide();
      for (const Event& e : fEvents->Get()) {
        if (e.kind == Event::kDisconnected && e.thread == Self()) hiddenInHandlerSawDisconnect = true;
      }
    }
    fEvents->Change([&](Events& all) { all.push_back(event); });
  }

  std::atomic<bool> hiddenInHandlerSawDisconnect{false};

 private:
  Mailbox<Events>* fEvents;
};

size_t Count(const Events& events, Event::Kind kind) {
  size_t n = 0;
  for (const Event& e : events) n += e.kind == kind;
  return n;
}

std::function<bool(const Events&)> HasCount(Event::Kind kind, size_t n) {
  return [kind, n](const Events& events) { return Count(events, kind) >= n; };
}

class WindowScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { offscreen::ResetRecords(); }
  void TearDown() override {
    for (ProbeScreen* screen : fScreens) screen->Quit();
    EXPECT_FALSE(offscreen::HasDisplay()) << "a quit window screen gave the display back";
    offscreen::ResetRecords();
  }

  ProbeScreen* Make(Mailbox<Events>* events, uint32 space = B_8_BIT_640x480) {
    status_t error = 12345;
    auto* screen = new ProbeScreen(space, &error, events);
    EXPECT_EQ(error, B_OK);
    fScreens.push_back(screen);
    return screen;
  }
  // Shown and connected.
  ProbeScreen* Connected(Mailbox<Events>* events, uint32 space = B_8_BIT_640x480) {
    ProbeScreen* screen = Make(events, space);
    screen->Show();
    EXPECT_TRUE(events->WaitFor(HasCount(Event::kConnected, 1)));
    return screen;
  }

  // Outlive the screens, which TearDown quits.
  Mailbox<Events>& NewEvents() { return fEvents.emplace_back(); }

  std::deque<Mailbox<Events>> fEvents;
  std::vector<ProbeScreen*> fScreens;
};

TEST_F(WindowScreenTest, RefusesUnknownSpaces) {
  for (uint32 space : {0x0u, 0x3u, 0x8u, 0x10u, 0x2000u, 0xffffffffu}) {
    Mailbox<Events>& events = NewEvents();
    status_t error = B_OK;
    auto* screen = new ProbeScreen(space, &error, &events);
    EXPECT_EQ(error, B_ERROR) << space;
    screen->Show();  // shows nothing: there is no mode to show
    EXPECT_FALSE(offscreen::HasDisplay());
    screen->Quit();
    EXPECT_TRUE(events.Get().empty());
  }
}

TEST_F(WindowScreenTest, EachSpaceGivesDisplayMemoryOfItsMode) {
  struct Case {
    uint32 space;
    size_t bytes;
  };
  const Case cases[] = {
      {B_8_BIT_640x480, 640 * 480},       {B_8_BIT_800x600, 800 * 600},
      {B_8_BIT_1024x768, 1024 * 768},     {B_16_BIT_640x480, 640 * 480 * 2},
      {B_16_BIT_800x600, 800 * 600 * 2},  {B_16_BIT_1024x768, 1024 * 768 * 2},
      {B_32_BIT_640x480, 640 * 480 * 4},  {B_32_BIT_800x600, 800 * 600 * 4},
      {B_32_BIT_1024x768, 1024 * 768 * 4},
  };
  for (const Case& c : cases) {
    Mailbox<Events>& events = NewEvents();
    ProbeScreen* screen = Connected(&events, c.space);
    const std::vector<uint8> memory = offscreen::DisplayMemory();
    EXPECT_EQ(memory.size(), c.bytes) << c.space;
    EXPECT_EQ(memory.front(), kPainted);
    EXPECT_EQ(memory.back(), kPainted);
    screen->Hide();
    EXPECT_TRUE(offscreen::DisplayMemory().empty());
  }
}

TEST_F(WindowScreenTest, ShowConnectsOnTheWindowsThreadLocked) {
  Mailbox<Events>& events = NewEvents();
  ProbeScreen* screen = Make(&events);
  EXPECT_FALSE(offscreen::HasDisplay());
  screen->Show();
  ASSERT_TRUE(events.WaitFor(HasCount(Event::kConnected, 1)));
  const Event connected = events.Get()[0];
  EXPECT_EQ(connected.thread, screen->Thread());
  EXPECT_NE(connected.thread, Self());
  EXPECT_TRUE(connected.locked);
  EXPECT_NE(connected.frameBuffer, nullptr);
  EXPECT_TRUE(offscreen::HasDisplay());
  EXPECT_EQ(platform_test::ThreadName(screen->Thread()), "w>Probe");
}

TEST_F(WindowScreenTest, HideHasDisconnectedBeforeItReturns) {
  Mailbox<Events>& events = NewEvents();
  ProbeScreen* screen = Connected(&events);
  screen->Hide();
  const Events after = events.Get();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[1].kind, Event::kDisconnected);
  EXPECT_EQ(after[1].thread, screen->Thread());
  EXPECT_TRUE(after[1].locked);
  EXPECT_FALSE(offscreen::HasDisplay());
  screen->Hide();  // once is enough
  EXPECT_EQ(events.Get().size(), 2u);
}

TEST_F(WindowScreenTest, HideOnTheWindowsOwnThreadDisconnectsAtOnce) {
  Mailbox<Events>& events = NewEvents();
  ProbeScreen* screen = Connected(&events);
  screen->PostMessage(kHideYourself);
  ASSERT_TRUE(events.WaitFor(HasCount(Event::kMessage, 1)));
  EXPECT_TRUE(screen->hiddenInHandlerSawDisconnect);
  EXPECT_FALSE(offscreen::HasDisplay());
}

TEST_F(WindowScreenTest, TakeAwayAndGiveBack) {
  for (bool move : {false, true}) {
    Mailbox<Events>& events = NewEvents();
    ProbeScreen* screen = Connected(&events);
    void* const first = events.Get()[0].frameBuffer;

    offscreen::TakeDisplayAway();
    Events now = events.Get();
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(now[1].kind, Event::kDisconnected);
    EXPECT_EQ(now[1].thread, screen->Thread());
    EXPECT_FALSE(offscreen::HasDisplay());
    // Another workspace drew over it: none of the window's paint is left.
    const std::vector<uint8> scribbled = offscreen::DisplayMemory();
    ASSERT_FALSE(scribbled.empty());
    for (uint8 byte : scribbled) ASSERT_TRUE(byte != 0 && byte != kPainted);

    offscreen::GiveDisplayBack(move);
    now = events.Get();
    ASSERT_EQ(now.size(), 3u);
    EXPECT_EQ(now[2].kind, Event::kConnected);
    EXPECT_EQ(now[2].thread, screen->Thread());
    EXPECT_TRUE(now[2].locked);
    EXPECT_EQ(now[2].frameBuffer != first, move);
    EXPECT_TRUE(offscreen::HasDisplay());
    EXPECT_EQ(offscreen::DisplayMemory().front(), kPainted);
    screen->Hide();
  }
}

TEST_F(WindowScreenTest, DisconnectionWaitsForTheWindowLock) {
  Mailbox<Events>& events = NewEvents();
  ProbeScreen* screen = Connected(&events);
  // A copy into the display memory holds the lock; the display may not go
  // from under it.
  screen->Lock();
  std::thread taker([] { offscreen::TakeDisplayAway(); });
  snooze(50000);
  EXPECT_EQ(Count(events.Get(), Event::kDisconnected), 0u);
  screen->Unlock();
  taker.join();
  EXPECT_EQ(Count(events.Get(), Event::kDisconnected), 1u);
  offscreen::GiveDisplayBack();
}

TEST_F(WindowScreenTest, KeysArriveAsPlatformMessagesOnTheWindowsThread) {
  struct Case {
    uint32 what;
    int32 key;
    int8 byte;
    bool hasByte;
  };
  const Case cases[] = {
      {B_KEY_DOWN, 1, 27, true},
      {B_KEY_UP, 1, 27, true},
      {B_UNMAPPED_KEY_DOWN, 75, 0, false},
      {B_UNMAPPED_KEY_UP, 75, 0, false},
  };
  Mailbox<Events>& events = NewEvents();
  ProbeScreen* screen = Connected(&events);
  size_t expected = 1;
  for (const Case& c : cases) {
    offscreen::SendKey(c.what, c.key, c.byte);
    const Events now = events.Get();  // handled before SendKey returned
    ASSERT_EQ(now.size(), ++expected);
    const Event& key = now.back();
    EXPECT_EQ(key.what, c.what);
    EXPECT_TRUE(key.hasKey);
    EXPECT_EQ(key.key, c.key);
    EXPECT_EQ(key.hasByte, c.hasByte);
    if (c.hasByte) {
      EXPECT_EQ(key.byte, c.byte);
    }
    EXPECT_EQ(key.thread, screen->Thread());
    EXPECT_TRUE(key.locked);
  }
}

TEST_F(WindowScreenTest, APlannedKeyComesBeforeTheFirstConnection) {
  standin::PressKeyAtRetrace(0, 1, 27);
  Mailbox<Events>& events = NewEvents();
  Connected(&events);
  const Events now = events.Get();
  ASSERT_GE(now.size(), 2u);
  EXPECT_EQ(now[0].kind, Event::kMessage);
  EXPECT_EQ(now[0].what, static_cast<uint32>(B_KEY_DOWN));
  EXPECT_EQ(now[0].key, 1);
  EXPECT_EQ(now[0].byte, 27);
  EXPECT_EQ(now[1].kind, Event::kConnected);
}

TEST_F(WindowScreenTest, APlannedKeyComesAtTheKthRetrace) {
  Mailbox<Events>& events = NewEvents();
  Connected(&events);
  standin::PressKeyAtRetrace(3, 1, 27);
  BScreen screen;
  EXPECT_EQ(screen.WaitForRetrace(), B_OK);
  EXPECT_EQ(screen.WaitForRetrace(1000), B_OK);
  EXPECT_EQ(Count(events.Get(), Event::kMessage), 0u);
  EXPECT_EQ(screen.WaitForRetrace(), B_OK);
  EXPECT_EQ(Count(events.Get(), Event::kMessage), 1u) << "handled before the wait returned";
  EXPECT_EQ(events.Get().back().key, 1);
  screen.WaitForRetrace();
  EXPECT_EQ(Count(events.Get(), Event::kMessage), 1u) << "one press per plan";
  EXPECT_EQ(offscreen::RetraceCount(), 4);
}

TEST_F(WindowScreenTest, ANewerPlanReplacesTheOlder) {
  Mailbox<Events>& events = NewEvents();
  Connected(&events);
  standin::PressKeyAtRetrace(1, 10, 0);
  standin::PressKeyAtRetrace(2, 20, 0);
  BScreen screen;
  screen.WaitForRetrace();
  EXPECT_EQ(Count(events.Get(), Event::kMessage), 0u);
  screen.WaitForRetrace();
  ASSERT_EQ(Count(events.Get(), Event::kMessage), 1u);
  EXPECT_EQ(events.Get().back().key, 20);
}

TEST_F(WindowScreenTest, SetColorListSetsTheGivenRange) {
  Mailbox<Events>& events = NewEvents();
  ProbeScreen* screen = Connected(&events);
  std::vector<rgb_color> ramp(256);
  for (int i = 0; i < 256; ++i) ramp[i] = {uint8(i), uint8(255 - i), uint8(i / 2), 255};
  screen->SetColorList(ramp.data(), 0, 255);
  auto table = offscreen::ColorTable();
  for (int i = 0; i < 256; ++i) {
    ASSERT_EQ(table[i].red, i);
    ASSERT_EQ(table[i].green, 255 - i);
    ASSERT_EQ(table[i].blue, i / 2);
  }

  // The list's first entry is colour firstIndex.
  const rgb_color three[3] = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}};
  screen->SetColorList(const_cast<rgb_color*>(three), 10, 12);
  table = offscreen::ColorTable();
  EXPECT_EQ(table[9].red, 9);
  EXPECT_EQ(table[10].red, 1);
  EXPECT_EQ(table[12].blue, 9);
  EXPECT_EQ(table[13].red, 13);

  // Out-of-range ends are clamped; the list still starts at firstIndex.
  std::vector<rgb_color> wide(300, rgb_color{200, 0, 0, 0});
  wide[5] = {42, 0, 0, 0};
  screen->SetColorList(wide.data(), -5, 290);
  table = offscreen::ColorTable();
  EXPECT_EQ(table[0].red, 42);
  EXPECT_EQ(table[255].red, 200);
  EXPECT_EQ(offscreen::ColorListCalls(), 3);

  screen->SetColorList(nullptr, 0, 255);
  screen->SetColorList(ramp.data(), 20, 10);
  EXPECT_EQ(offscreen::ColorListCalls(), 3) << "empty calls change nothing";
}

TEST_F(WindowScreenTest, CardHooksSevenAndTenArePresent) {
  Mailbox<Events>& events = NewEvents();
  ProbeScreen* screen = Connected(&events);
  EXPECT_NE(screen->CardHookAt(7), nullptr);
  EXPECT_NE(screen->CardHookAt(10), nullptr);
  for (int32 index : {-1, 0, 1, 6, 8, 9, 11, 48, 1000}) {
    EXPECT_EQ(screen->CardHookAt(index), nullptr) << index;
  }
  offscreen::SetCardHookPresent(7, false);
  EXPECT_EQ(screen->CardHookAt(7), nullptr);
  EXPECT_NE(screen->CardHookAt(10), nullptr);
  offscreen::SetCardHookPresent(7, true);
  EXPECT_NE(screen->CardHookAt(7), nullptr);
}

TEST_F(WindowScreenTest, TheLatestShownHoldsTheDisplay) {
  Mailbox<Events>& firstEvents = NewEvents();
  Mailbox<Events>& secondEvents = NewEvents();
  ProbeScreen* first = Connected(&firstEvents);
  ProbeScreen* second = Make(&secondEvents);
  second->Show();
  // The covered one has let go before the new one is told.
  ASSERT_TRUE(secondEvents.WaitFor(HasCount(Event::kConnected, 1)));
  EXPECT_EQ(Count(firstEvents.Get(), Event::kDisconnected), 1u);

  offscreen::SendKey(B_KEY_DOWN, 5, 'x');
  EXPECT_EQ(Count(secondEvents.Get(), Event::kMessage), 1u);
  EXPECT_EQ(Count(firstEvents.Get(), Event::kMessage), 0u);

  second->Hide();
  ASSERT_TRUE(firstEvents.WaitFor(HasCount(Event::kConnected, 2)));
  EXPECT_TRUE(offscreen::HasDisplay());
  first->Hide();
  EXPECT_FALSE(offscreen::HasDisplay());
}

TEST_F(WindowScreenTest, QuitGivesTheDisplayBack) {
  Mailbox<Events>& events = NewEvents();
  status_t error;
  auto* screen = new ProbeScreen(B_8_BIT_640x480, &error, &events);
  screen->Show();
  ASSERT_TRUE(events.WaitFor(HasCount(Event::kConnected, 1)));
  screen->Quit();
  EXPECT_EQ(Count(events.Get(), Event::kDisconnected), 1u);
  EXPECT_FALSE(offscreen::HasDisplay());
}

}  // namespace
