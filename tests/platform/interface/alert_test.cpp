#include <Alert.h>
#include <InterfaceDefs.h>

#include <standin/Offscreen.h>

#include <gtest/gtest.h>

namespace {

class CountedAlert : public BAlert {
 public:
  CountedAlert(bool* gone, const char* title, const char* text, const char* b1,
               const char* b2, const char* b3)
      : BAlert(title, text, b1, b2, b3, B_WIDTH_AS_USUAL, B_OFFSET_SPACING, B_STOP_ALERT),
        fGone(gone) {}
  ~CountedAlert() override { *fGone = true; }

 private:
  bool* fGone;
};

TEST(Alert, GoRecordsPrintsAnswersTheFirstButtonAndDeletesItself) {
  struct Case {
    const char* button2;
    const char* button3;
    std::vector<std::string> buttons;
  };
  const Case cases[] = {
      {nullptr, nullptr, {"Okay, shit!"}},
      {"Cancel", "Help", {"Okay, shit!", "Cancel", "Help"}},
      {nullptr, "Help", {"Okay, shit!"}},  // a gap ends the list
  };
  for (const Case& c : cases) {
    standin::offscreen::ResetRecords();
    bool gone = false;
    auto* alert = new CountedAlert(&gone, "ZNDRW Error!", "Can't set resolution! Try another, please.",
                                   "Okay, shit!", c.button2, c.button3);
    alert->SetShortcut(0, B_ESCAPE);
    EXPECT_EQ(alert->Shortcut(0), B_ESCAPE);
    testing::internal::CaptureStderr();
    EXPECT_EQ(alert->Go(), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(gone);
    EXPECT_EQ(said, "ZNDRW Error!: Can't set resolution! Try another, please.\n");
    const auto alerts = standin::offscreen::Alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "ZNDRW Error!");
    EXPECT_EQ(alerts[0].text, "Can't set resolution! Try another, please.");
    EXPECT_EQ(alerts[0].buttons, c.buttons);
  }
}

TEST(Alert, TheShorterConstructorAndResetRecords) {
  standin::offscreen::ResetRecords();
  (new BAlert("About", "Quorvane", "OK"))->Go();
  EXPECT_EQ(standin::offscreen::Alerts().size(), 1u);
  standin::offscreen::ResetRecords();
  EXPECT_TRUE(standin::offscreen::Alerts().empty());
}

}  // namespace
