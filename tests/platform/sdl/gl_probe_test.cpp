// The GL probe is a program of its own in libexec/quorvane/, found from the
// platform library's place in lib/quorvane/: in the build tree as in an
// install. On SDL's dummy display it runs and finds no GL; a probe that is
// not found gives no answer at all.
#include <gtest/gtest.h>

#ifdef QUORVANE_WITH_SDL

#include <unistd.h>

#include <chrono>
#include <string>

#include "sdl/beside_library.h"
#include "sdl/gl_probe.h"

namespace {

using standin::sdl::GlKind;

TEST(GlProbe, IsFoundInLibexecFromTheLibrarysPlaceAndAnswers) {
  const std::string probe = standin::sdl::PrivateProgram("quorvane-gl-probe");
  ASSERT_FALSE(probe.empty());
  EXPECT_EQ(access(probe.c_str(), X_OK), 0) << probe;
  std::string renderer;
  EXPECT_EQ(standin::sdl::ProbeGl("dummy", std::chrono::seconds(20), &renderer), GlKind::kNone)
      << "the probe at " << probe << " ran and found no GL on SDL's dummy display";
}

}  // namespace

#endif  // QUORVANE_WITH_SDL
