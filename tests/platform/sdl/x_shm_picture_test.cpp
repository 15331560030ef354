// The desktop display's own shared-memory pictures on a real X server
// (Xvfb): each put lands whole at its place, the bars black; where the
// server has no MIT-SHM or refuses the memory, or the window goes, they say
// so and nothing reaches the process's X error handler (which would end the
// process), and the display shows the frame through SDL's window surface.
#include <Screen.h>
#include <WindowScreen.h>

#include <standin/Backend.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sdl/x11/x_errors.h"
#include "sdl/x11/x_shm_picture.h"
#include "support/desktop_session.h"
#include "support/x_window.h"

#ifdef QUORVANE_WITH_SDL

namespace {

using desktop_test::Screenshot;
using standin::sdl::XShmPictures;

unsigned long IdOf(const desktop_test::XWindow& window) {
  return std::stoul(window.Id(), nullptr, 0);
}

// A colour for each pixel of picture `i`, so that a misplaced row or column
// shows.
uint32_t PixelOf(size_t i, int x, int y) {
  return 0xff000000u | (uint32_t(40 + 100 * i) << 16) | (uint32_t(x & 0xff) << 8) |
         uint32_t(y & 0xff);
}

void Paint(SDL_Surface* picture, size_t i, uint32_t shift) {
  for (int y = 0; y < picture->h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(picture->pixels) +
                                            static_cast<size_t>(y) * picture->pitch);
    for (int x = 0; x < picture->w; ++x) row[x] = PixelOf(i, x + shift, y);
  }
}

class XShmPicturesTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!desktop_test::kSpeaksX11) GTEST_SKIP() << "a window of the test's own takes libx11-dev";
    QUORVANE_NEED_X_SERVER(xvfb_);
    // As in the program: an error that reached it would end the process.
    standin::sdl::HandleXErrors();
  }

  bool Open(XShmPictures* pictures, unsigned long window, std::string* why) {
    return pictures->Open(xvfb_.Display().c_str(), window, SDL_PIXELFORMAT_RGB888, why);
  }

  desktop_test::Xvfb xvfb_{"640x480"};
};

TEST_F(XShmPicturesTest, EachPictureLandsWholeAtItsPlaceAndTheRestIsTheBlackFilled) {
  desktop_test::XWindow window(xvfb_.Display(), 400, 300);
  ASSERT_NE(window.Id(), "");
  XShmPictures pictures;
  std::string why;
  ASSERT_TRUE(Open(&pictures, IdOf(window), &why)) << why;
  const std::vector<SDL_Rect> places{{10, 20, 100, 50}, {200, 100, 150, 120}};
  ASSERT_TRUE(pictures.Fit(places));
  SDL_Surface* first = pictures.Picture(0);
  ASSERT_NE(first, nullptr);
  // Two frames: the second is written once the server has read the first.
  for (uint32_t frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    for (size_t i = 0; i < places.size(); ++i) {
      SDL_Surface* picture = pictures.Picture(i);
      ASSERT_NE(picture, nullptr);
      ASSERT_EQ(picture->w, places[i].w);
      ASSERT_EQ(picture->h, places[i].h);
      Paint(picture, i, 7 * frame);
    }
    if (frame == 0) pictures.Fill({SDL_Rect{0, 0, 400, 300}}, 0);
    pictures.Put();
    pictures.Picture(0);  // waits for the server
    Screenshot shot;
    ASSERT_TRUE(desktop_test::TakeScreenshot(xvfb_.Display(), &shot));
    for (size_t i = 0; i < places.size(); ++i) {
      const SDL_Rect& place = places[i];
      for (const auto& [x, y] : {std::pair{0, 0}, {place.w - 1, 0}, {0, place.h - 1},
                                 {place.w / 2, place.h / 3}, {place.w - 1, place.h - 1}}) {
        EXPECT_EQ(shot.At(place.x + x, place.y + y), PixelOf(i, x + 7 * frame, y) & 0xffffff)
            << "picture " << i << " at " << x << "," << y;
      }
      EXPECT_EQ(shot.At(place.x - 1, place.y), 0u) << "left of picture " << i;
      EXPECT_EQ(shot.At(place.x + place.w, place.y + place.h - 1), 0u) << "right of picture " << i;
      EXPECT_EQ(shot.At(place.x, place.y + place.h), 0u) << "below picture " << i;
    }
    EXPECT_FALSE(pictures.Failed());
  }
  // The same sizes keep their images; a new size has one made for it.
  ASSERT_TRUE(pictures.Fit({{30, 20, 100, 50}, {200, 100, 160, 120}}));
  EXPECT_EQ(pictures.Picture(0), first);
  ASSERT_NE(pictures.Picture(1), nullptr);
  EXPECT_EQ(pictures.Picture(1)->w, 160);
}

TEST_F(XShmPicturesTest, MemoryTheServerRefusesIsAFailureForGoodAndNoFaultOfTheProcess) {
  desktop_test::XWindow window(xvfb_.Display(), 200, 100);
  ASSERT_NE(window.Id(), "");
  XShmPictures pictures;
  std::string why;
  ASSERT_TRUE(Open(&pictures, IdOf(window), &why)) << why;
  pictures.FailAttachForTests();
  EXPECT_FALSE(pictures.Fit({{0, 0, 200, 100}}));
  EXPECT_TRUE(pictures.Failed());
  EXPECT_FALSE(pictures.Fit({{0, 0, 200, 100}})) << "it stays refused";
  EXPECT_EQ(pictures.Picture(0), nullptr);
}

TEST_F(XShmPicturesTest, AWindowThatGoesIsAFailureAndNoFaultOfTheProcess) {
  XShmPictures pictures;
  std::string why;
  {
    desktop_test::XWindow window(xvfb_.Display(), 200, 100);
    ASSERT_NE(window.Id(), "");
    ASSERT_TRUE(Open(&pictures, IdOf(window), &why)) << why;
    ASSERT_TRUE(pictures.Fit({{0, 0, 200, 100}}));
    pictures.Put();
    window.Destroy();
    pictures.Fill({{0, 0, 200, 100}}, 0);
    pictures.Put();
    pictures.Picture(0);  // waits, and hears the server's answer
    EXPECT_TRUE(pictures.Failed());
  }
  desktop_test::XWindow gone(xvfb_.Display(), 50, 50);
  ASSERT_NE(gone.Id(), "");
  const unsigned long id = IdOf(gone);
  gone.Destroy();
  EXPECT_FALSE(Open(&pictures, id, &why));
  EXPECT_NE(why.find("gone"), std::string::npos) << why;
}

// Filled with one colour index; the display's palette makes it kColour.
class PlainScreen : public BWindowScreen {
 public:
  explicit PlainScreen(status_t* error) : BWindowScreen("Plain", B_8_BIT_640x480, error) {}
  void ScreenConnected(bool active) override {
    if (active) std::memset(CardInfo()->frame_buffer, kIndex, 640 * 480);
  }
  static constexpr uint8 kIndex = 7;
  static constexpr uint32_t kColour = 0x30a050;
};

TEST(XShmPicturesWithoutMitShm, SaySoAndTheDisplayShowsTheFrameThroughSdlsWindowSurface) {
  desktop_test::XServer server("Xvfb", "xvfb",
                               {"-screen", "0", "1280x720x24", "-extension", "MIT-SHM"});
  QUORVANE_NEED_X_SERVER(server);
  if (desktop_test::kSpeaksX11) {
    desktop_test::XWindow window(server.Display(), 100, 100);
    ASSERT_NE(window.Id(), "");
    XShmPictures pictures;
    std::string why;
    EXPECT_FALSE(pictures.Open(server.Display().c_str(), IdOf(window), SDL_PIXELFORMAT_RGB888,
                               &why));
    EXPECT_NE(why.find("MIT-SHM"), std::string::npos) << why;
  }
  setenv("DISPLAY", server.Display().c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
  std::string why;
  ASSERT_TRUE(standin::UseBackend(standin::BackendKind::kSdl, standin::DesktopOptions(), &why))
      << why;
  status_t error = B_ERROR;
  auto* screen = new PlainScreen(&error);
  ASSERT_EQ(error, B_OK);
  rgb_color colours[256] = {};
  colours[PlainScreen::kIndex] = rgb_color{0x30, 0xa0, 0x50, 255};
  screen->SetColorList(colours);
  screen->Show();
  BScreen retraces;
  for (int i = 0; i < 10; ++i) ASSERT_EQ(retraces.WaitForRetrace(), B_OK);
  Screenshot shot;
  EXPECT_TRUE(desktop_test::TakeScreenshot(server.Display(), &shot));
  // 4:3 on 16:9: 960 x 720 from x = 160, black at either side.
  EXPECT_EQ(shot.At(640, 360), PlainScreen::kColour);
  EXPECT_EQ(shot.At(160, 0), PlainScreen::kColour);
  EXPECT_EQ(shot.At(159, 360), 0u);
  EXPECT_EQ(shot.At(1120, 360), 0u);
  screen->Quit();
  standin::CloseBackend();
  unsetenv("DISPLAY");
}

}  // namespace

#endif  // QUORVANE_WITH_SDL
