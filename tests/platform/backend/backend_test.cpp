#include <standin/Backend.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "backend/display_end.h"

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

// A fault the display cannot go on from is the host's to word and end;
// a host that says nothing, or whose handler returns, still never has the
// display go on.
TEST(BackendDeathTest, AFaultEndsTheProcessInTheHostsWordsOrAbortsWhereNoneEndsIt) {
  EXPECT_EXIT(
      {
        standin::OnDisplayFault([](const std::string& line) {
          std::fprintf(stderr, "host: %s\n", line.c_str());
          _exit(7);
        });
        standin::TellDisplayFault("the server went");
      },
      testing::ExitedWithCode(7), "^host: the server went\n$");
  EXPECT_DEATH(
      {
        standin::OnDisplayFault(nullptr);
        standin::TellDisplayFault("the server went");
      },
      "");
  EXPECT_DEATH(
      {
        standin::OnDisplayFault([](const std::string&) {});
        standin::TellDisplayFault("the server went");
      },
      "");
}

TEST(Backend, AWarningIsTheHostsToSayAndUnsaidWithoutOne) {
  testing::internal::CaptureStderr();
  standin::TellDisplayWarning("no font; boxes");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  std::string heard;
  standin::OnDisplayWarning([&heard](const std::string& line) { heard = line; });
  standin::TellDisplayWarning("no font; boxes");
  standin::OnDisplayWarning(nullptr);
  EXPECT_EQ(heard, "no font; boxes");
}

}  // namespace
