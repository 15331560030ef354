#include <standin/Backend.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

TEST(Backend, AnUnavailableSdlDisplayLeavesTheOffscreenOne) {
  testing::internal::CaptureStderr();
  standin::UseBackend(standin::BackendKind::kSdl);
  const std::string said = testing::internal::GetCapturedStderr();
  if (standin::CurrentBackendKind() == standin::BackendKind::kSdl) {
    standin::UseBackend(standin::BackendKind::kOffscreen);
    GTEST_SKIP() << "this build has the SDL display";
  }
  EXPECT_EQ(standin::CurrentBackendKind(), standin::BackendKind::kOffscreen);
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

}  // namespace
