#include "common/hosting/addon.h"

#include <gtest/gtest.h>

#include <string>

#include <Message.h>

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
  EXPECT_TRUE(HoldsSettings(state, 1.0f, 250));
}

}  // namespace
}  // namespace quorvane
