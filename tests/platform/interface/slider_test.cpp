// The platform's slider: its settings, what it draws, and how it answers
// the pointer and the keys, each change of value invoking it.
#include <InterfaceDefs.h>
#include <Looper.h>
#include <OS.h>
#include <Slider.h>

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <vector>

#include "support/drawn_window.h"

namespace {

using platform_test::DrawnWindow;
using platform_test::Pack;

constexpr rgb_color kBar = {0, 178, 0, 0};
constexpr rgb_color kFill = {0, 255, 0, 0};
const uint32_t kBarPixel = Pack(0, 178, 0);
const uint32_t kFillPixel = Pack(0, 255, 0);
const uint32_t kMarkPixel = Pack(112, 112, 112);
constexpr uint32 kSlid = _four_char_code('S', 'L', 'I', 'D');

// Counts its invocations and the value each one saw.
class CountingSlider : public BSlider {
 public:
  using BSlider::BSlider;
  status_t Invoke(BMessage* message = NULL) override {
    seen.push_back(Value());
    return BSlider::Invoke(message);
  }
  std::vector<int32> seen;
};

// A slider of 0 to 1000 at (10, 20) in a drawn window, 280 x 50.
class SliderTest : public testing::Test {
 protected:
  void SetUp() override {
    slider_ = new CountingSlider(BRect(10, 20, 290, 70), "slider", "Particles", NULL, 0, 1000);
    slider_->SetBarColor(kBar);
    slider_->UseFillColor(true, &kFill);
    slider_->SetHashMarks(B_HASH_MARKS_BOTTOM);
    slider_->SetHashMarkCount(11);
    slider_->SetLimitLabels("0", "1000");
    window_->AddChild(slider_);
    window_.Show();
    FindBar();
  }

  // The bar's rows and ends, as the picture shows them with the thumb in
  // the middle, out of the ends' way.
  void FindBar() {
    slider_->SetValue(500);
    window_.Settle();
    const auto picture = window_.Picture();
    slider_->SetValue(0);
    window_.Settle();
    ASSERT_GT(picture.width, 0);
    for (int32 y = 20; y <= 70; ++y) {
      for (int32 x = 10; x <= 290; ++x) {
        const uint32_t pixel = picture.At(x, y);
        if (pixel != kBarPixel && pixel != kFillPixel) continue;
        if (barTop_ < 0) barTop_ = y;
        barBottom_ = y;
        barLeft_ = barLeft_ < 0 ? x : std::min(barLeft_, x);
        barRight_ = std::max(barRight_, x);
      }
    }
    ASSERT_GE(barTop_, 0) << "no bar drawn";
  }

  float BarY() const { return (barTop_ + barBottom_) / 2.0f; }
  // The window's x of a value on the bar.
  float XOf(int32 value) const {
    return barLeft_ - 1 + (barRight_ + 1 - (barLeft_ - 1)) * value / 1000.0f;
  }

  int32 Count(int32 y, uint32_t pixel) const {
    const auto picture = window_.Picture();
    int32 count = 0;
    for (int32 x = 10; x <= 290; ++x) count += picture.At(x, y) == pixel;
    return count;
  }

  DrawnWindow window_;
  CountingSlider* slider_ = nullptr;
  int32 barTop_ = -1;
  int32 barBottom_ = -1;
  int32 barLeft_ = -1;
  int32 barRight_ = -1;
};

TEST(Slider, KeepsItsValueInsideTheRange) {
  BSlider slider(BRect(0, 0, 200, 50), "s", "label", NULL, 100, 500);
  EXPECT_EQ(slider.Value(), 100) << "starts at the minimum";
  for (auto [given, kept] : {std::pair{250, 250}, {500, 500}, {501, 500}, {99, 100},
                             {-2147483647 - 1, 100}, {2147483647, 500}}) {
    slider.SetValue(given);
    EXPECT_EQ(slider.Value(), kept) << given;
  }
  EXPECT_EQ(slider.Flags(), static_cast<uint32>(B_NAVIGABLE | B_WILL_DRAW | B_FRAME_EVENTS));
  EXPECT_EQ(slider.ResizingMode(), static_cast<uint32>(B_FOLLOW_LEFT_TOP));
  EXPECT_EQ(slider.MinLimitLabel(), nullptr);
}

TEST(Slider, InvokeSendsItsMessageWithTheValueToTheTarget) {
  // A looper that keeps the values of what it gets.
  class Target : public BLooper {
   public:
    void MessageReceived(BMessage* message) override {
      int32 value = -1;
      if (message->what == kSlid && message->FindInt32("be:value", &value) == B_OK) {
        last = value;
      }
    }
    std::atomic<int32> last{-1};
  };
  auto* target = new Target;
  target->Run();
  BSlider slider(BRect(0, 0, 200, 50), "s", "label", new BMessage(kSlid), 0, 10);
  slider.SetValue(7);
  EXPECT_EQ(slider.Invoke(), B_ERROR) << "no target and no window";
  EXPECT_EQ(slider.SetTarget(target), B_OK);
  EXPECT_EQ(slider.Invoke(), B_OK);
  BSlider bare(BRect(0, 0, 200, 50), "s", "label", NULL, 0, 10);
  EXPECT_EQ(bare.Invoke(), B_BAD_VALUE) << "nothing to send";
  for (int i = 0; i < 5000 && target->last.load() != 7; ++i) snooze(1000);
  EXPECT_EQ(target->last.load(), 7);
  target->Lock();
  target->Quit();
}

TEST_F(SliderTest, DrawsTheFillUpToTheThumbAndElevenMarksBelow) {
  const int32 row = static_cast<int32>(BarY());
  EXPECT_EQ(Count(row, kFillPixel), 0) << "at the minimum nothing is filled";
  slider_->SetValue(500);
  window_.Settle();
  const int32 half = Count(row, kFillPixel);
  slider_->SetValue(1000);
  window_.Settle();
  const int32 whole = Count(row, kFillPixel);
  EXPECT_GT(half, 0);
  EXPECT_NEAR(half * 2.0, whole, 12.0);
  EXPECT_GT(whole, (barRight_ - barLeft_) * 9 / 10);

  // The marks lie below the bar and the thumb, evenly spread.
  const auto picture = window_.Picture();
  std::set<int32> marks;
  for (int32 y = barBottom_ + 1; y <= 70; ++y) {
    for (int32 x = 10; x <= 290; ++x) {
      if (picture.At(x, y) == kMarkPixel) marks.insert(x);
    }
  }
  EXPECT_EQ(marks.size(), 11u);
  EXPECT_NEAR(*marks.begin(), barLeft_, 2);
  EXPECT_NEAR(*marks.rbegin(), barRight_, 2);
}

TEST_F(SliderTest, AClickOnTheBarMovesTheThumbThereAndInvokesOnce) {
  window_.Click(XOf(600), BarY());
  EXPECT_NEAR(slider_->Value(), 600, 5);
  EXPECT_EQ(slider_->seen, std::vector<int32>{slider_->Value()});
  // Above the bar, among the label's pixels, a click does nothing.
  window_.Click(XOf(100), 22);
  EXPECT_NEAR(slider_->Value(), 600, 5);
  EXPECT_EQ(slider_->seen.size(), 1u);
}

TEST_F(SliderTest, DraggingTheThumbInvokesAtEachChangeAndStopsAtTheEnds) {
  slider_->SetValue(250);
  window_.Settle();
  // Grabbed off its centre, the thumb keeps its place under the pointer.
  const float grab = XOf(250) + 3;
  window_.Drag(grab, BarY(), XOf(500) + 3, BarY());
  EXPECT_NEAR(slider_->Value(), 500, 5);
  ASSERT_EQ(slider_->seen.size(), 2u) << "the middle of the way and its end";
  EXPECT_EQ(slider_->seen.back(), slider_->Value());

  window_.Drag(XOf(slider_->Value()), BarY(), 1000, BarY());
  EXPECT_EQ(slider_->Value(), 1000) << "past the end is the end";
  window_.Drag(XOf(1000), BarY(), -50, BarY() + 40);
  EXPECT_EQ(slider_->Value(), 0);
}

TEST_F(SliderTest, ArrowKeysMoveTheFocusedSliderByOneStep) {
  slider_->SetValue(400);
  window_.Key(B_RIGHT_ARROW);
  EXPECT_EQ(slider_->Value(), 400) << "without the focus the keys go nowhere";
  window_.Key(B_TAB);
  ASSERT_TRUE(slider_->IsFocus());
  EXPECT_EQ(window_->CurrentFocus(), slider_);

  struct Step {
    int8 key;
    int32 after;
  };
  for (const Step& step : {Step{B_RIGHT_ARROW, 401}, Step{B_UP_ARROW, 402},
                           Step{B_LEFT_ARROW, 401}, Step{B_DOWN_ARROW, 400}, Step{B_END, 1000},
                           Step{B_RIGHT_ARROW, 1000}, Step{B_HOME, 0}, Step{B_LEFT_ARROW, 0}}) {
    window_.Key(step.key);
    EXPECT_EQ(slider_->Value(), step.after) << int(step.key);
  }
  // No change at the ends, so no invocation there.
  EXPECT_EQ(slider_->seen, (std::vector<int32>{401, 402, 401, 400, 1000, 0}));
}

TEST(SliderFocus, TabGoesRoundTheNavigableViewsAndShiftTabBack) {
  DrawnWindow window;
  auto* panel = new BView(BRect(0, 0, 299, 199), "panel", B_FOLLOW_LEFT_TOP, B_WILL_DRAW);
  auto* first = new BSlider(BRect(10, 10, 290, 60), "first", "First", NULL, 0, 10);
  auto* plain = new BView(BRect(10, 70, 290, 80), "plain", B_FOLLOW_LEFT_TOP, B_WILL_DRAW);
  auto* second = new BSlider(BRect(10, 90, 290, 140), "second", "Second", NULL, 0, 10);
  panel->AddChild(first);
  panel->AddChild(plain);
  panel->AddChild(second);
  window->AddChild(panel);
  window.Show();

  const std::vector<std::pair<int32, BView*>> steps = {
      {0, first}, {0, second}, {0, first}, {B_SHIFT_KEY, second}, {B_SHIFT_KEY, first}};
  for (const auto& [modifiers, focused] : steps) {
    window.Key(B_TAB, modifiers);
    EXPECT_EQ(window->CurrentFocus(), focused) << focused->Name();
  }
  window.Key(B_RIGHT_ARROW);
  EXPECT_EQ(first->Value(), 1);
  EXPECT_EQ(second->Value(), 0);

  // A focused view that leaves the window takes the focus with it.
  panel->RemoveChild(first);
  EXPECT_EQ(window->CurrentFocus(), nullptr);
  delete first;
}

}  // namespace
