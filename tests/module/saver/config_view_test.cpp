// The configuration panel that StartConfig builds in the host's view, and
// the sliders' invocation that rewrites both settings.
#include <gtest/gtest.h>

#include <Message.h>
#include <ScreenSaver.h>
#include <Slider.h>
#include <StringView.h>
#include <View.h>

#include <cmath>
#include <memory>
#include <string>

#include "ConfigView.h"
#include "MySlider.h"
#include "main3oldfast.h"
#include "support/settings_message.h"

namespace {

constexpr uint32 kLeftTop = 0x1212;
constexpr uint32 kSliderFlags = 0x26000000;

bool SameColor(rgb_color a, rgb_color b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

void ExpectFrame(const BView* view, float left, float top, float right, float bottom) {
  const BRect frame = view->Frame();
  EXPECT_EQ(frame.left, left);
  EXPECT_EQ(frame.top, top);
  EXPECT_EQ(frame.right, right);
  EXPECT_EQ(frame.bottom, bottom);
}

class ConfigViewTest : public testing::Test {
 protected:
  void SetUp() override {
    saved_palpower_ = palpower.load();
    saved_num_p_ = num_p.load();
  }
  void TearDown() override {
    palpower = saved_palpower_;
    num_p = saved_num_p_;
  }

  // A saver made from these settings, with its panel built in view_.
  void Configure(BMessage settings) {
    saver_.reset(instantiate_screen_saver(&settings, 0));
    saver_->StartConfig(&view_);
  }

  BSlider* Contrast() const { return dynamic_cast<BSlider*>(view_.ChildAt(3)); }
  BSlider* Particles() const { return dynamic_cast<BSlider*>(view_.ChildAt(4)); }

  // The host's view: 400 wide, so the sliders reach to 390.
  BView view_{BRect(0, 0, 400, 260), "config", B_FOLLOW_LEFT_TOP, B_WILL_DRAW};
  std::unique_ptr<BScreenSaver> saver_;
  float saved_palpower_ = 0;
  int32 saved_num_p_ = 0;
};

TEST_F(ConfigViewTest, BuildsThreeTextsAndTwoSlidersInOrder) {
  Configure(BMessage());
  ASSERT_EQ(view_.CountChildren(), 5);

  struct Text {
    float top, bottom;
    std::string text;
  };
  const Text texts[] = {{0, 20, "Quorvane"}, {20, 40, "WARNING! High CPU usage!"}, {200, 240, ""}};
  for (int32 i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    auto* text = dynamic_cast<BStringView*>(view_.ChildAt(i));
    ASSERT_NE(text, nullptr);
    ExpectFrame(text, 10, texts[i].top, 200, texts[i].bottom);
    EXPECT_STREQ(text->Name(), B_EMPTY_STRING);
    EXPECT_EQ(text->ResizingMode(), kLeftTop);
    EXPECT_EQ(text->Flags(), static_cast<uint32>(B_WILL_DRAW));
    if (!texts[i].text.empty()) {
      EXPECT_EQ(text->Text(), texts[i].text);
    }
  }
  // The credit names the project, and no person or mail address.
  const std::string credit = dynamic_cast<BStringView*>(view_.ChildAt(2))->Text();
  EXPECT_NE(credit.find("Quorvane project"), std::string::npos) << credit;
  EXPECT_EQ(credit.find('@'), std::string::npos) << credit;

  EXPECT_EQ(static_cast<BSlider*>(slider1.load()), Contrast());
  EXPECT_EQ(static_cast<BSlider*>(slider3.load()), Particles());
  ASSERT_NE(dynamic_cast<MySlider*>(Contrast()), nullptr);
  ASSERT_NE(dynamic_cast<MySlider*>(Particles()), nullptr);
  ExpectFrame(Contrast(), 10, 50, 390, 100);
  ExpectFrame(Particles(), 10, 120, 390, 170);
}

TEST_F(ConfigViewTest, SlidersHaveTheirLabelsRangesColoursAndMarks) {
  Configure(BMessage());
  struct Expected {
    BSlider* slider;
    const char* label;
    int32 minimum, maximum;
    const char* minLabel;
    const char* maxLabel;
  };
  for (const Expected& expected : {Expected{Contrast(), "Contrast", 100, 500, "Normal", "High"},
                                   Expected{Particles(), "Number of static particles", 0, 1000,
                                            "0", "1000"}}) {
    SCOPED_TRACE(expected.label);
    BSlider* slider = expected.slider;
    EXPECT_STREQ(slider->Name(), "slider");
    EXPECT_STREQ(slider->Label(), expected.label);
    EXPECT_EQ(slider->Message(), nullptr);
    int32 minimum = -1;
    int32 maximum = -1;
    slider->GetLimits(&minimum, &maximum);
    EXPECT_EQ(minimum, expected.minimum);
    EXPECT_EQ(maximum, expected.maximum);
    EXPECT_EQ(slider->Style(), B_BLOCK_THUMB);
    EXPECT_EQ(slider->ResizingMode(), kLeftTop);
    EXPECT_EQ(slider->Flags(), kSliderFlags);
    EXPECT_TRUE(SameColor(slider->BarColor(), rgb_color{0, 178, 0, 0}));
    rgb_color fill{};
    EXPECT_TRUE(slider->FillColor(&fill));
    EXPECT_TRUE(SameColor(fill, rgb_color{0, 255, 0, 0}));
    EXPECT_EQ(slider->HashMarks(), B_HASH_MARKS_BOTTOM);
    EXPECT_EQ(slider->HashMarkCount(), 11);
    EXPECT_STREQ(slider->MinLimitLabel(), expected.minLabel);
    EXPECT_STREQ(slider->MaxLimitLabel(), expected.maxLabel);
  }
}

TEST_F(ConfigViewTest, SlidersStartAtTheSettings) {
  struct Case {
    const char* what;
    bool stored;
    float palpower;
    int32 num_p;
    int32 contrast;
    int32 particles;
  };
  const Case cases[] = {
      {"defaults", false, 0, 0, 100, 250},
      {"2.5 and 40", true, 2.5f, 40, 250, 40},
      {"2.567 truncates", true, 2.567f, 1000, 256, 1000},
      {"the lowest ends", true, 1.0f, 0, 100, 0},
      {"the highest contrast", true, 5.0f, 999, 500, 999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BMessage settings;
    if (c.stored) {
      settings.AddFloat("palpower", c.palpower);
      settings.AddInt32("num_p", c.num_p);
    }
    BView view(BRect(0, 0, 400, 260), "config", B_FOLLOW_LEFT_TOP, B_WILL_DRAW);
    std::unique_ptr<BScreenSaver> saver(instantiate_screen_saver(&settings, 0));
    saver->StartConfig(&view);
    EXPECT_EQ(slider1.load()->Value(), c.contrast);
    EXPECT_EQ(slider3.load()->Value(), c.particles);
  }
}

TEST_F(ConfigViewTest, InvokingEitherSliderRewritesBothSettings) {
  BMessage settings;
  settings.AddFloat("palpower", 2.567f);
  settings.AddInt32("num_p", 100);
  for (bool viaContrast : {true, false}) {
    SCOPED_TRACE(viaContrast ? "contrast" : "particles");
    BView view(BRect(0, 0, 400, 260), "config", B_FOLLOW_LEFT_TOP, B_WILL_DRAW);
    BMessage copy(settings);
    std::unique_ptr<BScreenSaver> saver(instantiate_screen_saver(&copy, 0));
    saver->StartConfig(&view);
    ASSERT_EQ(slider1.load()->Value(), 256);
    // Moved only on its own view, the particle count reaches num_p only
    // through an invocation.
    slider3.load()->SetValue(400);
    EXPECT_EQ(num_p.load(), 100);
    (viaContrast ? slider1 : slider3).load()->Invoke();
    EXPECT_EQ(palpower.load(), static_cast<float>(256 / 100.0));
    EXPECT_EQ(palpower.load(), 2.56f);
    EXPECT_EQ(num_p.load(), 400);

    BMessage saved;
    EXPECT_EQ(saver->SaveState(&saved), B_OK);
    EXPECT_TRUE(HoldsSettings(saved, 2.56f, 400));
  }
}

TEST_F(ConfigViewTest, TheEndsOfBothRanges) {
  Configure(BMessage());
  struct Case {
    int32 contrast;
    int32 particles;
    float palpower;
    int32 num_p;
  };
  // Values past the ends stay at the ends.
  for (const Case& c : {Case{500, 1000, 5.0f, 1000}, Case{100, 0, 1.0f, 0},
                        Case{9999, 5000, 5.0f, 1000}, Case{-3, -1, 1.0f, 0}}) {
    SCOPED_TRACE(c.contrast);
    Contrast()->SetValue(c.contrast);
    Particles()->SetValue(c.particles);
    Contrast()->Invoke();
    EXPECT_EQ(palpower.load(), c.palpower);
    EXPECT_EQ(num_p.load(), c.num_p);
  }
}

TEST_F(ConfigViewTest, ASecondPanelIsWholeAndTakesThePointers) {
  Configure(BMessage());
  BSlider* firstContrast = slider1.load();
  BSlider* firstParticles = slider3.load();

  BView second(BRect(0, 0, 300, 260), "second", B_FOLLOW_LEFT_TOP, B_WILL_DRAW);
  saver_->StartConfig(&second);
  ASSERT_EQ(second.CountChildren(), 5);
  EXPECT_EQ(view_.CountChildren(), 5) << "the first panel stays as it was";
  EXPECT_EQ(static_cast<BSlider*>(slider1.load()), second.ChildAt(3));
  EXPECT_EQ(static_cast<BSlider*>(slider3.load()), second.ChildAt(4));
  EXPECT_NE(slider1.load(), firstContrast);
  EXPECT_NE(slider3.load(), firstParticles);
  ExpectFrame(second.ChildAt(3), 10, 50, 290, 100);

  // The old panel's sliders now write from the new ones.
  slider1.load()->SetValue(300);
  slider3.load()->SetValue(700);
  firstParticles->SetValue(10);
  firstParticles->Invoke();
  EXPECT_EQ(palpower.load(), 3.0f);
  EXPECT_EQ(num_p.load(), 700);
}

}  // namespace
