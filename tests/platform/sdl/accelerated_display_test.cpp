// The desktop display's two ways of showing the emulated display: SDL's GL
// renderer scaling a texture (what a machine with a graphics driver gets, and
// anyone who names a renderer in SDL_RENDER_DRIVER), and the window's own
// surface that the software path draws into. Under Xvfb both run, GL on
// Mesa's processor-emulated driver; their screenshots are held against each
// other and against the display's picture, as are the pictures that fill a
// screen of another shape and the smooth ones.
#include <GraphicsDefs.h>
#include <Screen.h>
#include <WindowScreen.h>

#include <standin/Backend.h>

#include <gtest/gtest.h>

#ifdef QUORVANE_WITH_SDL

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/desktop_session.h"
#include "support/platform_test_util.h"

namespace {

using desktop_test::Screenshot;
using platform_test::Mailbox;

constexpr int kWidth = 640, kHeight = 480;
constexpr uint32_t kBlack = 0x000000;

// Every pixel differs from its eight neighbours and from any pixel a few
// places away, so that a screen pixel showing the wrong one is caught.
uint8 PictureIndex(int x, int y) { return static_cast<uint8>(x * 7 + y * 13); }

rgb_color PaletteEntry(int i) {
  return rgb_color{static_cast<uint8>(i), static_cast<uint8>(255 - i),
                   static_cast<uint8>((i * 7) & 0xff), 255};
}

uint32_t PictureColour(int x, int y) {
  const rgb_color c = PaletteEntry(PictureIndex(x, y));
  return (uint32_t(c.red) << 16) | (uint32_t(c.green) << 8) | c.blue;
}

class PictureScreen : public BWindowScreen {
 public:
  PictureScreen(status_t* error, Mailbox<int>* connections)
      : BWindowScreen("Picture", B_8_BIT_640x480, error), fConnections(connections) {}

  void ScreenConnected(bool active) override {
    if (!active) return;
    auto* memory = static_cast<uint8*>(CardInfo()->frame_buffer);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) memory[y * kWidth + x] = PictureIndex(x, y);
    fConnections->Change([](int& n) { ++n; });
  }

 private:
  Mailbox<int>* fConnections;
};

// The renderers SDL makes while this lives, by name, from SDL's own log: the
// display keeps its choice to itself, and where the renderer asked for does
// not start, SDL quietly goes on to the next one.
class RendererLog {
 public:
  RendererLog() {
    SDL_LogGetOutputFunction(&fPrevious, &fPreviousData);
    SDL_LogSetOutputFunction(&RendererLog::Heard, this);
    // SDL_Quit puts the priorities back, so this lasts one start of SDL.
    SDL_LogSetPriority(SDL_LOG_CATEGORY_RENDER, SDL_LOG_PRIORITY_INFO);
  }
  ~RendererLog() { SDL_LogSetOutputFunction(fPrevious, fPreviousData); }
  RendererLog(const RendererLog&) = delete;
  RendererLog& operator=(const RendererLog&) = delete;

  std::vector<std::string> Made() const {
    std::lock_guard<std::mutex> guard(fMutex);
    return fMade;
  }

 private:
  static void Heard(void* data, int category, SDL_LogPriority priority, const char* message) {
    auto* self = static_cast<RendererLog*>(data);
    if (category == SDL_LOG_CATEGORY_RENDER && priority == SDL_LOG_PRIORITY_INFO) {
      // Only this line was asked for; the rest at this priority is chatter.
      const std::string text = message, made = "Created renderer: ";
      if (text.rfind(made, 0) != 0) return;
      std::lock_guard<std::mutex> guard(self->fMutex);
      self->fMade.push_back(text.substr(made.size()));
    } else if (self->fPrevious != nullptr) {
      self->fPrevious(self->fPreviousData, category, priority, message);
    }
  }

  SDL_LogOutputFunction fPrevious = nullptr;
  void* fPreviousData = nullptr;
  mutable std::mutex fMutex;
  std::vector<std::string> fMade;
};

// An environment variable set (or unset, for nullopt) for as long as this
// lives, and then put back: scripts/sanitize sets SDL_RENDER_DRIVER for
// every test.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value) : fName(name) {
    if (const char* old = std::getenv(name)) fOld = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (fOld) {
      setenv(fName, fOld->c_str(), 1);
    } else {
      unsetenv(fName);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* fName;
  std::optional<std::string> fOld;
};

// The picture's pixel at (x, y), held to its edges.
uint32_t ClampedColour(int x, int y) {
  return PictureColour(std::clamp(x, 0, kWidth - 1), std::clamp(y, 0, kHeight - 1));
}

// The shared objects the process has loaded, by the names it loaded them as.
std::set<std::string> LoadedModules() {
  std::set<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* into) {
        if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
          static_cast<std::set<std::string>*>(into)->insert(info->dlpi_name);
        return 0;
      },
      &names);
  return names;
}

// Keeps what came in since `before` (the GL library and Mesa's driver) until
// the process ends. The driver's one-time allocations are held by its own
// globals only, and SDL unloads it with its window: LeakSanitizer would then
// find them lost in a library it can no longer name, and so not suppress.
void KeepModulesLoadedSince(const std::set<std::string>& before) {
  for (const std::string& name : LoadedModules()) {
    if (before.count(name) == 0) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  }
}

// What draws the display's pictures, from the renderers SDL made: the last
// of them, or "software" where there is none, on the software path that puts
// the pictures through shared memory of the display's own.
std::string DrawnBy(const std::vector<std::string>& made) {
  return made.empty() ? "software" : made.back();
}

// A desktop of the test's own, `size` pixels, that the SDL display opens on.
class SdlRendererTest : public testing::Test {
 protected:
  explicit SdlRendererTest(const std::string& size) : xvfb_(size) {}

  void SetUp() override {
    QUORVANE_NEED_X_SERVER(xvfb_);
    display_.emplace("DISPLAY", xvfb_.Display());
    wayland_.emplace("WAYLAND_DISPLAY", std::nullopt);
  }

  // Opens the desktop display with SDL_RENDER_DRIVER as `driver` (unset for
  // nullopt) and returns the renderers that SDL made, in order. With `shot`,
  // and when what draws is what was asked for, the display's picture is shown
  // full screen and taken.
  std::vector<std::string> Open(const std::optional<std::string>& driver, Screenshot* shot,
                                const standin::DesktopOptions& options = {}) {
    ScopedEnv renderer("SDL_RENDER_DRIVER", driver);
    RendererLog log;
    const std::set<std::string> modules = LoadedModules();
    std::string why;
    EXPECT_TRUE(standin::UseBackend(standin::BackendKind::kSdl, options, &why)) << why;
    const std::vector<std::string> made = log.Made();
    if (shot != nullptr && driver == DrawnBy(made)) Show(shot);
    KeepModulesLoadedSince(modules);
    standin::CloseBackend();
    return made;
  }

 private:
  void Show(Screenshot* shot) {
    Mailbox<int> connections;
    status_t error = B_ERROR;
    auto* screen = new PictureScreen(&error, &connections);
    EXPECT_EQ(error, B_OK);
    rgb_color colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = PaletteEntry(i);
    screen->SetColorList(colours);
    screen->Show();
    EXPECT_TRUE(connections.WaitFor([](const int& n) { return n == 1; }));
    EXPECT_NE(desktop_test::WaitForWindow(xvfb_.Display(), "Quorvane"), "");
    // A scan-out and a present follow each retrace; after three, one has
    // shown the picture painted at the connection.
    BScreen retraces;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(retraces.WaitForRetrace(), B_OK);
    EXPECT_TRUE(desktop_test::TakeScreenshot(xvfb_.Display(), shot));
    screen->Quit();
  }

  desktop_test::Xvfb xvfb_;
  std::optional<ScopedEnv> display_, wayland_;
};

class SdlDefaultRendererTest : public SdlRendererTest {
 protected:
  SdlDefaultRendererTest() : SdlRendererTest("1024x768") {}
};

// Where GL is Mesa's emulation on the processor, as here, it costs several
// times what the software path does: the display gives it up unless a
// renderer was asked for. Its pictures then go through MIT-SHM, and SDL
// makes no renderer at all.
TEST_F(SdlDefaultRendererTest, WithoutAHintEmulatedGlGivesWayToTheSoftwarePath) {
  EXPECT_EQ(Open(std::nullopt, nullptr), std::vector<std::string>{});
}

struct Rect {
  int x, y, w, h;
  bool Contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// The one or two display pixels nearest to the centre of screen pixel `i`,
// in a picture `shown` pixels across that shows `from` of them: two where the
// centre lies exactly on the edge between them, and either is right there.
struct Nearest {
  int first, last;
};

Nearest NearestPixels(int i, int shown, int from) {
  const long centre = (2L * i + 1) * from;  // in 1 / (2 * shown) of a display pixel
  const int pixel = static_cast<int>(centre / (2L * shown));
  if (centre % (2L * shown) == 0) return {pixel - 1, pixel};
  return {pixel, pixel};
}

bool ShowsANearestPixel(uint32_t colour, const Nearest& column, const Nearest& row) {
  for (int y = row.first; y <= row.last; ++y)
    for (int x = column.first; x <= column.last; ++x)
      if (colour == PictureColour(x, y)) return true;
  return false;
}

struct ScreenCase {
  const char* name;
  int width, height;
  Rect picture;  // where the scaled display lands, black around it
};

struct AcceleratedCase {
  ScreenCase screen;
  const char* driver;
};

void PrintTo(const AcceleratedCase& c, std::ostream* out) {
  *out << c.driver << " on " << c.screen.width << " x " << c.screen.height;
}

class SdlAcceleratedDisplayTest : public SdlRendererTest,
                                  public testing::WithParamInterface<AcceleratedCase> {
 protected:
  SdlAcceleratedDisplayTest()
      : SdlRendererTest(std::to_string(GetParam().screen.width) + "x" +
                        std::to_string(GetParam().screen.height)) {}
};

TEST_P(SdlAcceleratedDisplayTest, ShowsTheSoftwarePathsPictureExceptWhereTwoPixelsAreAsNear) {
  const ScreenCase& screen = GetParam().screen;
  const std::string driver = GetParam().driver;
  Screenshot gl, software;
  const std::vector<std::string> made = Open(driver, &gl);
  if (DrawnBy(made) != driver) {
    GTEST_SKIP() << "SDL could not start its " << driver << " renderer on Xvfb and drew with \""
                 << DrawnBy(made) << "\" instead: is Mesa's GL there? "
                 << "(libgl1, libglx-mesa0, libgl1-mesa-dri)";
  }
  {
    // The software path as the display takes it on emulated GL: asked for
    // SDL's software renderer alone, SDL would still show the window's
    // surface through a GL texture of its own. No renderer is made.
    ScopedEnv direct("SDL_FRAMEBUFFER_ACCELERATION", "0");
    ASSERT_EQ(Open("software", &software), std::vector<std::string>{});
  }
  for (const Screenshot* shot : {&gl, &software}) {
    ASSERT_EQ(shot->width, screen.width);
    ASSERT_EQ(shot->height, screen.height);
  }

  // Both are nearest-neighbour scalings of the display into the same place:
  // each screen pixel shows a display pixel nearest its centre. Where two are
  // as near, either is right, and the paths may take different ones; that is
  // all they may differ in.
  const Rect& place = screen.picture;
  size_t barsNotBlack = 0, wrongInGl = 0, wrongInSoftware = 0, differing = 0,
         differingWhereOneIsNearest = 0;
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      const uint32_t a = gl.At(x, y), b = software.At(x, y);
      differing += a != b;
      if (!place.Contains(x, y)) {
        barsNotBlack += (a != kBlack) + (b != kBlack);
        continue;
      }
      const Nearest column = NearestPixels(x - place.x, place.w, kWidth);
      const Nearest row = NearestPixels(y - place.y, place.h, kHeight);
      wrongInGl += !ShowsANearestPixel(a, column, row);
      wrongInSoftware += !ShowsANearestPixel(b, column, row);
      const bool oneIsNearest = column.first == column.last && row.first == row.last;
      differingWhereOneIsNearest += a != b && oneIsNearest;
    }
  }
  EXPECT_EQ(barsNotBlack, 0u) << "pixels of the bars that are not black";
  EXPECT_EQ(wrongInGl, 0u) << "pixels of the " << driver << " renderer's picture that show none "
                           << "of the display pixels nearest their centre";
  EXPECT_EQ(wrongInSoftware, 0u) << "the same of the software path's picture";
  EXPECT_EQ(differingWhereOneIsNearest, 0u)
      << "pixels that differ between the two, of " << differing << " that differ in all";
  RecordProperty("differing_pixels", static_cast<int>(differing));
}

// 16:9 with bars left and right, scaled by 2.25: every ninth screen column
// and row has its centre on the edge between two display pixels, and there
// SDL's stretch takes the left or upper one always, while GL's sampling
// takes either, as its rounding falls. Scaled by 2 (5:4, bars above and
// below) or by 1.6 (4:3, no bars), no centre lies on an edge, and the two
// paths must show the very same screen.
constexpr ScreenCase kScreens[] = {
    {"FullHd", 1920, 1080, {240, 0, 1440, 1080}},
    {"Sxga", 1280, 1024, {0, 32, 1280, 960}},
    {"Xga", 1024, 768, {0, 0, 1024, 768}},
};

std::vector<AcceleratedCase> Cases() {
  std::vector<AcceleratedCase> cases;
  for (const ScreenCase& screen : kScreens)
    for (const char* driver : {"opengl", "opengles2"}) cases.push_back({screen, driver});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Screens, SdlAcceleratedDisplayTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<AcceleratedCase>& info) {
                           return std::string(info.param.screen.name) + "_" + info.param.driver;
                         });

// How a user asked the picture to be shown (--fill, --smooth), on a screen
// of a shape, on each path: `picture` is where the whole scaled display
// stands, beyond the screen's edges where it fills the screen.
struct ShownCase {
  const char* name;
  int width, height;
  bool fill, smooth;
  Rect picture;
  const char* driver;  // "software": the path the display takes on emulated GL
};

void PrintTo(const ShownCase& c, std::ostream* out) {
  *out << c.name << " with " << c.driver << " on " << c.width << " x " << c.height;
}

class SdlShownPictureTest : public SdlRendererTest, public testing::WithParamInterface<ShownCase> {
 protected:
  SdlShownPictureTest()
      : SdlRendererTest(std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height)) {}

  // The screen as the case's path shows it; false where a GL path cannot
  // start here. The software path always can.
  bool Take(Screenshot* shot) {
    const ShownCase& c = GetParam();
    standin::DesktopOptions options;
    options.fill = c.fill;
    options.smooth = c.smooth;
    const std::string driver = c.driver;
    std::optional<ScopedEnv> direct;
    if (driver == "software") direct.emplace("SDL_FRAMEBUFFER_ACCELERATION", "0");
    const std::vector<std::string> made = Open(driver, shot, options);
    if (driver == "software") {
      EXPECT_EQ(made, std::vector<std::string>{});
    } else if (DrawnBy(made) != driver) {
      return false;
    }
    EXPECT_EQ(std::make_pair(shot->width, shot->height), std::make_pair(c.width, c.height));
    return true;
  }
};

class SdlFilledPictureTest : public SdlShownPictureTest {};
class SdlSmoothPictureTest : public SdlShownPictureTest {};

TEST_P(SdlFilledPictureTest, ShowsTheMiddleOfThePictureCroppedToTheScreenWithNoBars) {
  const ShownCase& c = GetParam();
  Screenshot shot;
  if (!Take(&shot)) GTEST_SKIP() << "SDL could not start its " << c.driver << " renderer here";
  if (HasFailure()) return;
  size_t black = 0, wrong = 0;
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      const uint32_t colour = shot.At(x, y);
      black += colour == kBlack;
      // Scaled as the whole picture would be, only what the screen holds of
      // it shown: the screen's pixels are those of the picture at `picture`.
      const Nearest column = NearestPixels(x - c.picture.x, c.picture.w, kWidth);
      const Nearest row = NearestPixels(y - c.picture.y, c.picture.h, kHeight);
      wrong += !ShowsANearestPixel(colour, column, row);
    }
  }
  EXPECT_EQ(black, 0u) << "black pixels: bars, or a picture that does not reach an edge";
  EXPECT_EQ(wrong, 0u) << "pixels that show none of the picture's pixels nearest their centre";
  // The centre of the picture at the centre of the screen.
  EXPECT_EQ(shot.At(c.width / 2, c.height / 2), PictureColour(kWidth / 2, kHeight / 2));
}

TEST_P(SdlSmoothPictureTest, EachPixelIsBetweenTheFourAroundItsCentreAndMostAreBlends) {
  const ShownCase& c = GetParam();
  Screenshot shot;
  if (!Take(&shot)) GTEST_SKIP() << "the " << c.driver << " renderer does not start here";
  if (HasFailure()) return;
  const Rect& place = c.picture;
  size_t outside = 0, barsNotBlack = 0, blended = 0, inside = 0;
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      const uint32_t colour = shot.At(x, y);
      if (!place.Contains(x, y)) {
        barsNotBlack += colour != kBlack;
        continue;
      }
      ++inside;
      const double cx = (x - place.x + 0.5) * kWidth / place.w - 0.5;
      const double cy = (y - place.y + 0.5) * kHeight / place.h - 0.5;
      const int x0 = static_cast<int>(std::floor(cx)), y0 = static_cast<int>(std::floor(cy));
      const uint32_t around[] = {ClampedColour(x0, y0), ClampedColour(x0 + 1, y0),
                                 ClampedColour(x0, y0 + 1), ClampedColour(x0 + 1, y0 + 1)};
      bool between = true;
      for (const int shift : {0, 8, 16}) {
        int low = 255, high = 0;
        for (const uint32_t a : around) {
          low = std::min<int>(low, (a >> shift) & 0xff);
          high = std::max<int>(high, (a >> shift) & 0xff);
        }
        const int channel = (colour >> shift) & 0xff;
        // A GPU's filter rounds its weights more coarsely.
        between = between && channel >= low - 2 && channel <= high + 2;
      }
      outside += !between;
      blended += std::find(std::begin(around), std::end(around), colour) == std::end(around);
    }
  }
  EXPECT_EQ(barsNotBlack, 0u);
  EXPECT_EQ(outside, 0u) << "pixels not between the four display pixels around their centre";
  // Scaled by 1.5, every screen pixel but those on the picture's edges lies
  // between display pixels: a nearest scaling would show each one as it is.
  EXPECT_GT(blended, inside * 9 / 10) << "pixels that are a blend, of " << inside;
}

constexpr ShownCase kFilledCases[] = {
    {"FullHd", 1920, 1080, true, false, {0, -180, 1920, 1440}, "software"},
    {"FullHd", 1920, 1080, true, false, {0, -180, 1920, 1440}, "opengl"},
    {"Portrait", 1080, 1920, true, false, {-740, 0, 2560, 1920}, "software"},
    {"Portrait", 1080, 1920, true, false, {-740, 0, 2560, 1920}, "opengl"},
};
constexpr ShownCase kSmoothCases[] = {
    {"Hd", 1280, 720, false, true, {160, 0, 960, 720}, "software"},
    {"Hd", 1280, 720, false, true, {160, 0, 960, 720}, "opengl"},
};

std::string ShownName(const testing::TestParamInfo<ShownCase>& info) {
  return std::string(info.param.name) + "_" + info.param.driver;
}

INSTANTIATE_TEST_SUITE_P(Shapes, SdlFilledPictureTest, testing::ValuesIn(kFilledCases), ShownName);
INSTANTIATE_TEST_SUITE_P(Shapes, SdlSmoothPictureTest, testing::ValuesIn(kSmoothCases), ShownName);

}  // namespace

#endif  // QUORVANE_WITH_SDL
