#include <standin/Backend.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(Backend, WithoutADesktopTheOffscreenDisplayStaysAndTheReasonIsGiven) {
  // Neither variable set: whether or not SDL is built, there is nothing to
  // show on, and nothing is printed; saying so is the host's business.
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const std::string savedDisplay = display != nullptr ? display : "";
  const std::string savedWayland = wayland != nullptr ? wayland : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  testing::internal::CaptureStderr();
  std::string why;
  const bool started =
      standin::UseBackend(standin::BackendKind::kSdl, standin::DesktopOptions(), &why);
  const std::string said = testing::internal::GetCapturedStderr();
  if (display != nullptr) setenv("DISPLAY", savedDisplay.c_str(), 1);
  if (wayland != nullptr) setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);

  EXPECT_FALSE(started);
  EXPECT_EQ(standin::CurrentBackendKind(), standin::BackendKind::kOffscreen);
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(said, "");
}

}  // namespace
