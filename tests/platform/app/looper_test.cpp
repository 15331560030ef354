// Loopers, windows and the application: whose thread handles what, in what
// order, under the lock, and how they end.
#include <AppDefs.h>
#include <Application.h>
#include <Looper.h>
#include <Message.h>
#include <Window.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "support/platform_test_util.h"

namespace {

using platform_test::Mailbox;
using platform_test::Self;

constexpr uint32 kLast = 0x6c617374;
constexpr uint32 kQuitFromHandler = 0x71756974;
constexpr uint32 kSlow = 0x736c6f77;

struct Seen {
  uint32 what;
  thread_id thread;
  bool locked;
};

struct Trace {
  std::vector<Seen> seen;
  bool destroyed = false;
  thread_id destroyedOn = -1;
  bool handlerReturned = false;
  bool destroyedAfterHandler = false;
};

// Records every message it handles and when it goes.
template <typename Base>
class Recorder : public Base {
 public:
  template <typename... Args>
  explicit Recorder(Mailbox<Trace>* trace, Args&&... args)
      : Base(std::forward<Args>(args)...), fTrace(trace) {}
  ~Recorder() override {
    fTrace->Change([](Trace& t) {
      t.destroyed = true;
      t.destroyedOn = Self();
      t.destroyedAfterHandler = t.handlerReturned;
    });
  }
  void MessageReceived(BMessage* message) override {
    const bool locked = this->IsLocked();
    fTrace->Change([&](Trace& t) { t.seen.push_back({message->what, Self(), locked}); });
    if (message->what == kSlow) snooze(50000);
    if (message->what == kQuitFromHandler) {
      this->Quit();
      snooze(20000);  // the object must outlive the handler that quit it
    }
    fTrace->Change([](Trace& t) { t.handlerReturned = true; });
  }
  bool QuitRequested() override { return allowQuit; }

  std::atomic<bool> allowQuit{true};

 private:
  Mailbox<Trace>* fTrace;
};

using RecordingLooper = Recorder<BLooper>;
using RecordingWindow = Recorder<BWindow>;

bool SawLast(const Trace& t) { return !t.seen.empty() && t.seen.back().what == kLast; }

TEST(Looper, HandlesMessagesInOrderOnItsOwnThreadLocked) {
  Mailbox<Trace> trace;
  auto* looper = new RecordingLooper(&trace, "probe-looper");
  const thread_id loop = looper->Run();
  ASSERT_GT(loop, 0);
  EXPECT_NE(loop, Self());
  EXPECT_EQ(looper->Thread(), loop);
  EXPECT_EQ(platform_test::ThreadName(loop), "probe-looper");

  for (uint32 what = 1; what <= 200; ++what) ASSERT_EQ(looper->PostMessage(what), B_OK);
  BMessage last(kLast);
  ASSERT_EQ(looper->PostMessage(&last), B_OK);
  ASSERT_TRUE(trace.WaitFor(SawLast));

  const Trace t = trace.Get();
  ASSERT_EQ(t.seen.size(), 201u);
  for (uint32 i = 0; i < 200; ++i) {
    EXPECT_EQ(t.seen[i].what, i + 1);
    EXPECT_EQ(t.seen[i].thread, loop);
    EXPECT_TRUE(t.seen[i].locked);
  }
  looper->Quit();
  EXPECT_TRUE(trace.Get().destroyed);
}

TEST(Looper, LockIsRecursiveAndExclusive) {
  Mailbox<Trace> trace;
  auto* looper = new RecordingLooper(&trace, "lock-probe");
  EXPECT_FALSE(looper->IsLocked());
  ASSERT_TRUE(looper->Lock());
  ASSERT_TRUE(looper->Lock());
  looper->Unlock();
  EXPECT_TRUE(looper->IsLocked());

  std::atomic<bool> otherHasIt{false};
  std::thread other([&] {
    EXPECT_FALSE(looper->IsLocked());
    looper->Lock();
    otherHasIt = true;
    looper->Unlock();
  });
  snooze(30000);
  EXPECT_FALSE(otherHasIt) << "the other thread got in while the lock was held";
  looper->Unlock();
  other.join();
  EXPECT_TRUE(otherHasIt);
  EXPECT_FALSE(looper->IsLocked());
  looper->Quit();
}

TEST(Looper, QuitFromAnotherThreadWaitsAndDeletes) {
  struct Case {
    const char* what;
    bool holdLock;
    bool busy;
  };
  for (const Case c : {Case{"idle", false, false}, Case{"lock held", true, false},
                       Case{"mid-message", false, true}, Case{"never run", false, false}}) {
    Mailbox<Trace> trace;
    auto* looper = new RecordingLooper(&trace, "quit-probe");
    const bool run = std::string(c.what) != "never run";
    if (run) looper->Run();
    if (c.busy) {
      looper->PostMessage(kSlow);
      ASSERT_TRUE(trace.WaitFor([](const Trace& t) { return !t.seen.empty(); }));
    }
    if (c.holdLock) looper->Lock();
    looper->Quit();
    const Trace t = trace.Get();
    EXPECT_TRUE(t.destroyed) << c.what;
    EXPECT_EQ(t.destroyedOn, Self()) << c.what;
    if (c.busy) {
      EXPECT_TRUE(t.handlerReturned) << "deleted under a running handler";
    }
  }
}

TEST(Looper, QuitFromItsOwnHandlerDeletesAfterTheHandler) {
  Mailbox<Trace> trace;
  auto* looper = new RecordingLooper(&trace, "self-quit");
  const thread_id loop = looper->Run();
  looper->PostMessage(kQuitFromHandler);
  looper->PostMessage(kLast);  // dropped: the loop ends first
  ASSERT_TRUE(trace.WaitFor([](const Trace& t) { return t.destroyed; }));
  const Trace t = trace.Get();
  EXPECT_EQ(t.destroyedOn, loop);
  EXPECT_TRUE(t.destroyedAfterHandler);
  EXPECT_EQ(t.seen.size(), 1u);
}

TEST(Looper, QuitRequestedDecidesWhetherAQuitRequestEndsIt) {
  Mailbox<Trace> trace;
  auto* window = new RecordingWindow(&trace, BRect(0, 0, 99, 49), "Quit probe",
                                     B_TITLED_WINDOW, 0u);
  window->allowQuit = false;
  window->Show();
  window->PostMessage(B_QUIT_REQUESTED);
  window->PostMessage(kLast);
  ASSERT_TRUE(trace.WaitFor(SawLast));
  EXPECT_FALSE(trace.Get().destroyed);
  EXPECT_EQ(trace.Get().seen.size(), 1u) << "a quit request is not an ordinary message";

  window->allowQuit = true;
  window->PostMessage(B_QUIT_REQUESTED);
  EXPECT_TRUE(trace.WaitFor([](const Trace& t) { return t.destroyed; }));
}

TEST(Window, ShowStartsItsNamedThreadOnce) {
  Mailbox<Trace> trace;
  auto* window = new RecordingWindow(&trace, BRect(10, 20, 329, 259), "Blur prefs",
                                     B_TITLED_WINDOW, 0u);
  EXPECT_LT(window->Thread(), 0) << "no thread before the first Show";
  EXPECT_TRUE(window->IsHidden());
  window->PostMessage(kLast);  // waits in the queue until the loop runs
  window->Show();
  const thread_id loop = window->Thread();
  ASSERT_GT(loop, 0);
  EXPECT_EQ(platform_test::ThreadName(loop), "w>Blur prefs");
  ASSERT_TRUE(trace.WaitFor(SawLast));
  EXPECT_EQ(trace.Get().seen.back().thread, loop);

  window->Hide();
  EXPECT_TRUE(window->IsHidden());
  window->Show();
  EXPECT_EQ(window->Thread(), loop);

  EXPECT_STREQ(window->Title(), "Blur prefs");
  const BRect bounds = window->Bounds();
  EXPECT_EQ(bounds.left, 0);
  EXPECT_EQ(bounds.top, 0);
  EXPECT_EQ(bounds.Width(), 319);
  EXPECT_EQ(bounds.Height(), 239);
  window->Lock();
  window->Quit();
  EXPECT_TRUE(trace.Get().destroyed);
}

TEST(Application, RunHandlesMessagesHereUntilAQuitRequest) {
  Mailbox<Trace> trace;
  {
    Recorder<BApplication> app(&trace, "application/x-vnd.quorvane-test");
    EXPECT_EQ(be_app, &app);
    std::thread asker([&] {
      app.PostMessage(kLast);
      EXPECT_TRUE(trace.WaitFor(SawLast));
      be_app->PostMessage(B_QUIT_REQUESTED);
    });
    EXPECT_EQ(app.Run(), Self());
    asker.join();
    const Trace t = trace.Get();
    ASSERT_EQ(t.seen.size(), 1u);
    EXPECT_EQ(t.seen[0].thread, Self());
    EXPECT_FALSE(t.destroyed) << "Run returns; the owner deletes the application";
  }
  EXPECT_EQ(be_app, nullptr);
  EXPECT_TRUE(trace.Get().destroyed);
}

}  // namespace
