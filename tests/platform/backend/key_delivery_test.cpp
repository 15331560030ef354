// The keys typed on the desktop on their way to the window screen: a release
// waits until the system, which reads its key table once a frame, has been
// through a frame with the key down; every message still arrives, unchanged
// and in order.
#include <AppDefs.h>
#include <InterfaceDefs.h>
#include <Message.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "backend/key_delivery.h"
#include "backend/key_message.h"
#include "backend/screen_stack.h"

namespace {

using standin::ColorTable;
using standin::DisplayMode;
using standin::KeyDelivery;
using standin::KeyMessage;
using standin::ScreenClient;
using standin::ScreenStack;

struct Key {
  uint32 down;
  uint32 up;
  int32 key;
  int8 byte;
};

// The keys the scripts type, by the letter they are written with.
const std::map<char, Key> kKeys = {
    {'E', {B_KEY_DOWN, B_KEY_UP, 0x01, B_ESCAPE}},
    {'A', {B_KEY_DOWN, B_KEY_UP, 0x3c, 'a'}},
    {'S', {B_UNMAPPED_KEY_DOWN, B_UNMAPPED_KEY_UP, 0x4b, 0}},  // left Shift
};

struct KeyFields {
  uint32 what;
  int32 key;
  int8 byte;
  bool operator==(const KeyFields&) const = default;
  friend void PrintTo(const KeyFields& fields, std::ostream* out) {
    *out << "{what " << fields.what << ", key " << fields.key << ", byte " << int(fields.byte)
         << "}";
  }
};

KeyFields Fields(const BMessage& message) {
  KeyFields fields{message.what, -1, -1};
  message.FindInt32("key", &fields.key);
  message.FindInt8("byte", &fields.byte);
  return fields;
}

// A window screen that keeps a key table from its key messages, as the
// saver's window does. Its loop handles each message at once, or, when it
// is slow, only when the test lets it catch up.
class TableWindow final : public ScreenClient {
 public:
  explicit TableWindow(bool slow) : fSlow(slow) {}

  const DisplayMode& Mode() const override { return fMode; }
  void NotifyConnected(void* /*memory*/, bool /*wait*/) override {}
  void NotifyDisconnected() override {}
  void Deliver(const BMessage& message, bool /*wait*/) override { Queue(message, nullptr); }
  void DeliverThen(const BMessage& message, std::function<void()> handled) override {
    Queue(message, std::move(handled));
  }
  void LockScreen() override {}
  void UnlockScreen() override {}
  ColorTable Colors() const override { return {}; }
  int32 ColorListCalls() const override { return 0; }

  void CatchUp() {
    for (auto& [message, handled] : fQueue) {
      const KeyFields heard = Fields(message);
      fHeard.push_back(heard);
      if (heard.what == B_KEY_DOWN || heard.what == B_UNMAPPED_KEY_DOWN) {
        fTable.insert(heard.key);
      } else {
        fTable.erase(heard.key);
      }
      if (handled) handled();
    }
    fQueue.clear();
  }

  // What the saver's once-a-frame read of the table sees: the letters of
  // the keys down.
  std::string Read() const {
    std::string down;
    for (const auto& [letter, key] : kKeys) {
      if (fTable.count(key.key) != 0) down += letter;
    }
    return down;
  }

  const std::vector<KeyFields>& Heard() const { return fHeard; }

 private:
  void Queue(const BMessage& message, std::function<void()> handled) {
    fQueue.emplace_back(message, std::move(handled));
    if (!fSlow) CatchUp();
  }

  const bool fSlow;
  const DisplayMode fMode{0, 640, 480, 8};
  std::vector<std::pair<BMessage, std::function<void()>>> fQueue;
  std::vector<KeyFields> fHeard;
  std::set<int32> fTable;
};

// A desktop display's keys and frames, as a script plays them.
class KeyScript {
 public:
  // Unless `shown` is false, the window has the display from the start.
  explicit KeyScript(bool slowWindow, bool shown = true) : fWindow(slowWindow) {
    if (shown) fStack.Show(&fWindow);
  }
  ~KeyScript() { fStack.Forget(&fWindow); }

  // "+K" presses key K and "-K" lets it go, "p" is the saver reading its
  // key table, "f" a retrace wait ending, "w" the window's loop catching up,
  // "s" the window shown, taking the display, and "h" it hidden.
  void Play(const std::string& script) {
    std::istringstream steps(script);
    for (std::string step; steps >> step;) {
      if (step[0] == '+' || step[0] == '-') {
        const Key& key = kKeys.at(step[1]);
        const uint32 what = step[0] == '+' ? key.down : key.up;
        const BMessage message = KeyMessage(what, key.key, key.byte);
        fSent.push_back(Fields(message));
        fKeys.Send(message);
      } else if (step == "p") {
        fReads.push_back(fWindow.Read());
      } else if (step == "f") {
        fKeys.FrameWaited();
      } else if (step == "w") {
        fWindow.CatchUp();
      } else if (step == "s") {
        fStack.Show(&fWindow);
      } else if (step == "h") {
        fStack.Hide(&fWindow);
      } else {
        ADD_FAILURE() << "no such step " << step;
      }
    }
  }

  const std::vector<std::string>& Reads() const { return fReads; }
  const std::vector<KeyFields>& Sent() const { return fSent; }
  const std::vector<KeyFields>& Heard() const { return fWindow.Heard(); }
  KeyDelivery& Keys() { return fKeys; }
  ScreenStack& Stack() { return fStack; }

 private:
  TableWindow fWindow;
  ScreenStack fStack{[this](ScreenClient* client) { fKeys.HandOver(client); }};
  KeyDelivery fKeys{fStack};
  std::vector<std::string> fReads;
  std::vector<KeyFields> fSent;
};

// Each key's messages, in the order its window heard them.
std::map<int32, std::vector<KeyFields>> ByKey(const std::vector<KeyFields>& all) {
  std::map<int32, std::vector<KeyFields>> byKey;
  for (const KeyFields& fields : all) byKey[fields.key].push_back(fields);
  return byKey;
}

// A script played, what the saver reads at each "p", and whether the window
// is slow to handle its messages.
struct ScriptCase {
  const char* name;
  const char* script;
  std::vector<std::string> reads;
  bool slowWindow = false;
};

// Each case's reads are as it says, and every key message sent reaches the
// window, each key's in order; `shown`: the window has the display from the
// start.
template <size_t N>
void PlayEach(const ScriptCase (&cases)[N], bool shown) {
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.name);
    KeyScript script(c.slowWindow, shown);
    script.Play(c.script);
    EXPECT_EQ(script.Reads(), c.reads);
    EXPECT_EQ(ByKey(script.Heard()), ByKey(script.Sent()));
  }
}

TEST(KeyDelivery, EveryTapIsReadDownAndEveryMessageArrivesEachKeysInOrder) {
  const ScriptCase cases[] = {
      {"a tap within one frame", "p +E -E f p f p f p", {"", "E", "", ""}},
      {"a tap just before the read", "f +E -E p f p f p", {"E", "E", ""}},
      {"a modifier tapped", "p +S -S f p f p", {"", "S", ""}},
      {"press, release, press in one frame", "p +E -E +E f p f p f p f p",
       {"", "E", "E", "E", "E"}},
      {"press, release, press, release in one frame", "p +E -E +E -E f p f p f p f p",
       {"", "E", "E", "E", ""}},
      {"two keys tapped in one frame", "p +E -E +A -A f p f p", {"", "AE", ""}},
      {"a key held over frames", "p +E f p f p f p -E p f p", {"", "E", "E", "E", "", ""}},
      {"a held key that repeats", "+E f f f +E +E -E p f p", {"", ""}},
      {"a key held while another is tapped", "+S f f p +A -A -S p f p f p",
       {"S", "A", "A", ""}},
      {"a release with no press before it", "-E p", {""}},
      {"a release before the window handled its press", "+E -E f f f w p f p f w p",
       {"E", "E", ""}, true},
  };
  PlayEach(cases, true);
}

TEST(KeyDelivery, AWindowThatTakesTheDisplayHearsNothingHeldForTheOneBefore) {
  KeyScript script(false);
  script.Play("p +E -E +S");
  TableWindow next(false);
  script.Stack().Show(&next);
  // Its own tap is held for its own frames, not behind the old window's.
  script.Keys().Send(KeyMessage(B_KEY_DOWN, 0x3c, 'a'));
  script.Keys().Send(KeyMessage(B_KEY_UP, 0x3c, 'a'));
  EXPECT_EQ(next.Read(), "A");
  script.Play("f f f");
  EXPECT_EQ(next.Read(), "");
  EXPECT_EQ(next.Heard().size(), 2u);
  EXPECT_EQ(script.Heard().size(), 2u) << "the presses went at once; the held release never";
  script.Stack().Forget(&next);
}

TEST(KeyDelivery, KeysTypedBeforeAnyWindowHasTheDisplayAreTheFirstWindowsKeys) {
  // The desktop window is up, black, before the saver's window is shown:
  // what is typed on it is handed to that window ahead of its connection
  // and held back for its frames as the window's own keys are.
  const ScriptCase cases[] = {
      {"a tap", "+E -E s p f p f p", {"E", "E", ""}},
      {"a tap, the window slow to handle it", "+E -E s f f w p f p f w p", {"E", "E", ""}, true},
      {"two keys tapped", "+A -A +E -E s p f p f p", {"AE", "AE", ""}},
      {"a key still down", "+S s p f p f p -S p", {"S", "S", "S", ""}},
      {"a release with its press before", "+E f f -E s p f p f p", {"E", "E", ""}},
      {"a key held, then tapped again once shown", "+E s +E -E p f p f p f p",
       {"E", "E", "", ""}},
  };
  PlayEach(cases, false);
}

TEST(KeyDelivery, OfTheKeysTypedBeforeAnyWindowTheLatestFewAreKept) {
  // Keys leaned on while the saver starts: the window hears the newest of
  // them, in order, and no release goes missing behind its press.
  KeyScript script(false, false);
  std::string taps;
  for (int i = 0; i < 100; ++i) taps += i % 2 == 0 ? "+A -A " : "+E -E ";
  std::string frames;
  for (int i = 0; i < 200; ++i) frames += "f ";
  script.Play(taps + "s " + frames);
  const std::vector<KeyFields> sent = script.Sent();
  ASSERT_GE(script.Heard().size(), 16u);
  ASSERT_LT(script.Heard().size(), sent.size());
  const std::vector<KeyFields> newest(sent.end() - script.Heard().size(), sent.end());
  EXPECT_EQ(ByKey(script.Heard()), ByKey(newest));
  EXPECT_TRUE(script.Heard().front().what == B_KEY_DOWN) << "the oldest go as taps, whole";
}

TEST(KeyDelivery, OnceAWindowHasHadTheDisplayKeysWithNoWindowAreDropped) {
  // The saver's run has ended, its window gone: what is typed then is for
  // nobody, and a window shown later does not hear it.
  KeyScript script(false);
  script.Play("+A -A f f f h +E -E");
  TableWindow next(false);
  script.Stack().Show(&next);
  EXPECT_TRUE(next.Heard().empty());
  EXPECT_EQ(script.Heard().size(), 2u);
  script.Stack().Forget(&next);
}

TEST(KeyDelivery, WhenFramesStopTheHeldMessagesStillGoOnInOrder) {
  // A remote desktop sending taps while the saver is stuck between frames:
  // past what anyone types in a frame, the oldest go on without their frame.
  KeyScript script(false);
  std::string taps;
  for (int i = 0; i < 400; ++i) taps += i % 2 == 0 ? "+A -A " : "+E -E ";
  script.Play(taps);
  EXPECT_GE(script.Heard().size(), 800u - 256u);
  std::string frames;
  for (int i = 0; i < 300; ++i) frames += "f ";
  script.Play(frames);
  EXPECT_EQ(ByKey(script.Heard()), ByKey(script.Sent())) << "the rest go as frames come";
}

}  // namespace
