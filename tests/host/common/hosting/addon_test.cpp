#include "common/hosting/addon.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <Message.h>
#include <Slider.h>
#include <View.h>

#include "common/settings/saver_settings.h"
#include "support/settings_message.h"
#include "support/temp_folder.h"

namespace quorvane {
namespace {

TEST(SaverAddon, RefusesWhatIsNotALoadableAddOnAndSaysWhy) {
  TempFolder folder;
  const std::string junk = folder / "Blur.so";
  WriteTextFile(junk, "not a shared object\n");
  const std::string paths[] = {"Blur.so", "lib/quorvane/Blur.so", folder / "missing.so", junk};
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    std::string error;
    EXPECT_EQ(SaverAddon::Load(path, &error), nullptr);
    EXPECT_EQ(error.rfind("cannot load the saver add-on " + path + ": ", 0), 0u) << error;
  }
}

TEST(SaverAddon, ALibraryWithoutTheFactoryIsRefused) {
  // Any shared object without the factory will do; the platform library is one.
  std::string error;
  EXPECT_EQ(SaverAddon::Load(QUORVANE_ADDON_DIR "/libquorvane-platform.so", &error),
            nullptr);
  EXPECT_NE(error.find("instantiate_screen_saver"), std::string::npos) << error;
}

TEST(SaverAddon, TheBuiltAddOnMakesASaverThatSavesItsDefaults) {
  std::string error;
  std::unique_ptr<SaverAddon> addon = SaverAddon::Load(QUORVANE_ADDON_DIR "/Blur.so", &error);
  ASSERT_NE(addon, nullptr) << error;
  BMessage empty;
  std::unique_ptr<BScreenSaver> saver = addon->Instantiate(&empty);
  ASSERT_NE(saver, nullptr);
  EXPECT_EQ(saver->InitCheck(), B_OK);
  BMessage state;
  EXPECT_EQ(saver->SaveState(&state), B_OK);
  const SaverSettings defaults = SettingsFrom(empty);
  EXPECT_EQ(defaults.palpower, static_cast<float>(kContrast.fallback));
  EXPECT_EQ(defaults.particles, static_cast<int32_t>(kParticleCount.fallback));
  EXPECT_TRUE(HoldsSettings(state, defaults.palpower, defaults.particles));
}

// A field of a settings message as a case gives it: absent (type 0), or a
// value of a type, and perhaps a second value after it.
struct Field {
  type_code type = 0;
  double value = 0;
  std::optional<double> second = std::nullopt;
};

void Add(BMessage* message, const char* name, const Field& field) {
  for (const std::optional<double> value : {std::optional<double>(field.value), field.second}) {
    if (!value) continue;
    if (field.type == B_FLOAT_TYPE) message->AddFloat(name, static_cast<float>(*value));
    if (field.type == B_INT32_TYPE) message->AddInt32(name, static_cast<int32>(*value));
    if (field.type == B_INT8_TYPE) message->AddInt8(name, static_cast<int8>(*value));
  }
}

// The host says what a run uses from a settings message (config --show
// prints it; the overrides and the hack's sliders go by the same facts); the
// saver reads the message itself. Whatever the message holds, the two agree.
// So do they on what the saver's panel stores for those settings when the
// user moves a slider: the other one's own reading of its setting, which the
// preferences window tells from a change of the user's.
TEST(SaverAddon, TheAddOnReadsEveryMessageAsTheHostSaysARunUsesIt) {
  constexpr type_code kFloat = B_FLOAT_TYPE;
  constexpr type_code kInt32 = B_INT32_TYPE;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    Field palpower;
    Field numP;
  };
  const Case cases[] = {
      {"empty", {}, {}},
      {"no contrast", {}, {kInt32, 400}},
      {"no count", {kFloat, 2.5}, {}},
      {"ordinary values", {kFloat, 3.75}, {kInt32, 600}},
      {"a contrast the panel cannot give", {kFloat, 2.345}, {kInt32, 7}},
      {"the panel's low ends", {kFloat, 1.0}, {kInt32, 0}},
      {"the panel's high ends", {kFloat, 5.0}, {kInt32, 1000}},
      {"a contrast of another type", {kInt32, 3}, {kInt32, 9}},
      {"a count of another type", {kFloat, 2.0}, {kFloat, 400}},
      {"a count as int8", {}, {B_INT8_TYPE, 40}},
      {"a contrast below the panel's", {kFloat, 0.25}, {}},
      {"a contrast above the panel's", {kFloat, 7.0}, {}},
      {"a negative contrast", {kFloat, -2.0}, {}},
      {"a NaN contrast", {kFloat, nan}, {kInt32, 300}},
      {"an infinite contrast", {kFloat, inf}, {}},
      {"a contrast of minus infinity", {kFloat, -inf}, {}},
      {"a count one below the range", {}, {kInt32, -1}},
      {"a count one above the range", {}, {kInt32, 1001}},
      {"the largest count", {}, {kInt32, std::numeric_limits<int32>::max()}},
      {"the smallest count", {}, {kInt32, std::numeric_limits<int32>::min()}},
      {"two of each, the first counts", {kFloat, 4.5, 2.0}, {kInt32, 10, 20}},
  };
  std::string error;
  const std::unique_ptr<SaverAddon> addon = SaverAddon::Load(QUORVANE_ADDON_DIR "/Blur.so", &error);
  ASSERT_NE(addon, nullptr) << error;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BMessage message;
    Add(&message, "palpower", c.palpower);
    Add(&message, "num_p", c.numP);
    const SaverSettings expected = SettingsFrom(message);
    const std::unique_ptr<BScreenSaver> saver = addon->Instantiate(&message);
    ASSERT_NE(saver, nullptr);
    BMessage state;
    ASSERT_EQ(saver->SaveState(&state), B_OK);
    EXPECT_TRUE(HoldsSettings(state, expected.palpower, expected.particles));

    BView panel(BRect(0, 0, 400, 260), "config", B_FOLLOW_LEFT_TOP, B_WILL_DRAW);
    saver->StartConfig(&panel);
    BMessage shown;
    ASSERT_EQ(saver->SaveState(&shown), B_OK);
    EXPECT_TRUE(HoldsSettings(shown, expected.palpower, expected.particles))
        << "building the panel changed the settings";
    std::vector<BSlider*> sliders;
    for (int32 i = 0; i < panel.CountChildren(); ++i) {
      if (auto* slider = dynamic_cast<BSlider*>(panel.ChildAt(i))) sliders.push_back(slider);
    }
    ASSERT_EQ(sliders.size(), 2u);
    for (BSlider* moved : sliders) {
      moved->Invoke();
      BMessage stored;
      ASSERT_EQ(saver->SaveState(&stored), B_OK);
      const SaverSettings untouched = AsThePanelStoresThem(expected);
      EXPECT_TRUE(HoldsSettings(stored, untouched.palpower, untouched.particles));
    }
    saver->StopConfig();
  }
}

}  // namespace
}  // namespace quorvane
