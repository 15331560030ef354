// The hack's description as the build writes it for XScreenSaver's settings
// dialog, which shows its text as it stands and takes the title's year from
// its last line: short lines, the author and the year, the stock hacks'
// frame-rate slider with delays the run takes, and the sliders of the
// saver's settings labelled as the saver's own panel labels them.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <Slider.h>
#include <View.h>

#include "common/hosting/addon.h"
#include "run/options.h"
#include "support/run_program.h"
#include "support/hack_description.h"

namespace quorvane {
namespace {

using hack_description::Attribute;
using hack_description::Element;

const std::string& kHackDescription = hack_description::kPath;

std::string Description() { return hack_description::Text(); }

TEST(HackDescriptionText, IsShortLinesEndingWithTheAuthorAndTheYear) {
  const std::string xml = Description();
  ASSERT_FALSE(xml.empty()) << kHackDescription;
  for (const std::string& line : Lines(xml)) EXPECT_LT(line.size(), 80u) << line;

  const size_t open = xml.find("<_description>");
  const size_t close = xml.find("</_description>");
  ASSERT_NE(open, std::string::npos);
  ASSERT_NE(close, std::string::npos);
  std::vector<std::string> lines = Lines(xml.substr(open + 14, close - open - 14));
  while (!lines.empty() && lines.back().find_first_not_of(' ') == std::string::npos) {
    lines.pop_back();
  }
  ASSERT_FALSE(lines.empty());
  // The dialog is as wide as the longest line, joined or not: every
  // paragraph is one short line.
  std::string paragraph;
  for (const std::string& line : lines) {
    EXPECT_LE(line.size(), 70u) << line;
    paragraph = line.empty() ? "" : paragraph + " " + line;
    EXPECT_LE(paragraph.size(), 71u) << paragraph;
  }
  EXPECT_EQ(lines.back(), "Written by the Quorvane project; 2026.");
}

TEST(HackDescriptionText, RunsAsEveryHackOnTheRootWindowWithAFrameRateSlider) {
  const std::string xml = Description();
  EXPECT_NE(xml.find("<command arg=\"-root\"/>"), std::string::npos) << xml;
  const std::string delay = Element(xml, "<number id=\"delay\"");
  ASSERT_NE(delay, "") << xml;
  EXPECT_EQ(Attribute(delay, "type"), "slider");
  EXPECT_EQ(Attribute(delay, "arg"), "-delay %");
  EXPECT_EQ(Attribute(delay, "_label"), "Frame rate");
  EXPECT_EQ(Attribute(delay, "_low-label"), "Low");
  EXPECT_EQ(Attribute(delay, "_high-label"), "High");
  EXPECT_EQ(Attribute(delay, "convert"), "invert");
  // The slider's default passes nothing; its ends are delays the run takes.
  EXPECT_EQ(Attribute(delay, "default"), "0");
  for (const char* end : {"low", "high"}) {
    const std::string value = Attribute(delay, end);
    const Command command = ParseCommandLine({"-root", "-delay", value});
    ASSERT_EQ(command.reading.outcome, CommandOutcome::kGo) << end << ": " << command.reading.error;
    EXPECT_EQ(std::to_string(command.options.delay.value_or(-1)), value);
  }
}

// The dialog's checkboxes pass flags the hack's run takes with its -root,
// each the one its row says.
TEST(HackDescriptionText, EachCheckboxPassesAFlagOfTheRun) {
  const std::string xml = Description();
  struct Case {
    const char* id;
    const char* option;
    bool Options::*member;
  };
  const Case cases[] = {
      {"showfps", "--fps", &Options::fps},
      {"fill", "--fill", &Options::fill},
      {"smooth", "--smooth", &Options::smooth},
  };
  EXPECT_EQ(hack_description::Elements(xml, "<boolean ").size(), std::size(cases)) << xml;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const std::string checkbox = Element(xml, std::string("<boolean id=\"") + c.id + "\"");
    ASSERT_NE(checkbox, "") << xml;
    EXPECT_NE(Attribute(checkbox, "_label"), "(none)");
    const std::string option = Attribute(checkbox, "arg-set");
    EXPECT_EQ(option, c.option);
    const Command command = ParseCommandLine({"-root", option});
    ASSERT_EQ(command.reading.outcome, CommandOutcome::kGo) << command.reading.error;
    EXPECT_TRUE(command.options.*c.member);
  }
}

TEST(HackDescriptionText, TheSettingsSlidersAreLabelledAsOnTheSaversPanel) {
  std::string error;
  std::unique_ptr<SaverAddon> addon = SaverAddon::Load(QUORVANE_ADDON_DIR "/Blur.so", &error);
  ASSERT_NE(addon, nullptr) << error;
  BMessage empty;
  std::unique_ptr<BScreenSaver> saver = addon->Instantiate(&empty);
  ASSERT_NE(saver, nullptr);
  // Made after the add-on, so that it goes, with the views the saver put
  // in it, before the add-on's code does.
  BView panel(BRect(0, 0, 300, 250), "panel", B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW);
  saver->StartConfig(&panel);
  std::vector<std::vector<std::string>> onPanel;
  for (int32 i = 0; i < panel.CountChildren(); ++i) {
    if (auto* slider = dynamic_cast<BSlider*>(panel.ChildAt(i))) {
      onPanel.push_back({slider->Label(), slider->MinLimitLabel(), slider->MaxLimitLabel()});
    }
  }
  const std::string xml = Description();
  std::vector<std::vector<std::string>> inDescription;
  for (const char* id : {"palpower", "particles"}) {
    const std::string slider = Element(xml, std::string("<number id=\"") + id + "\"");
    inDescription.push_back(
        {Attribute(slider, "_label"), Attribute(slider, "_low-label"),
         Attribute(slider, "_high-label")});
  }
  ASSERT_EQ(onPanel.size(), 2u);
  EXPECT_EQ(inDescription, onPanel);
}

}  // namespace
}  // namespace quorvane
