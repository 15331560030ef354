// Where the saver's pictures belong on a desktop of several X screens or
// several monitors, and whether a screenshot shows them there: the 640 x 480
// frame fitted to each screen or monitor with its aspect kept and centred,
// black around it. Shared by the tests of standalone runs and of the daemon.
#ifndef QUORVANE_TESTS_SUPPORT_SCREEN_LAYOUT_H
#define QUORVANE_TESTS_SUPPORT_SCREEN_LAYOUT_H

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/desktop_session.h"

namespace desktop_test {

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;

  bool Holds(int px, int py) const {
    return px >= x && py >= y && px < x + width && py < y + height;
  }
};

inline Rect ParseSize(const std::string& size) {
  Rect rect;
  std::sscanf(size.c_str(), "%dx%d", &rect.width, &rect.height);
  return rect;
}

// The 640 x 480 frame fitted into `area`, as the saver places it.
inline Rect FitFrame(const Rect& area) {
  const double scale = std::min(area.width / 640.0, area.height / 480.0);
  Rect place = area;
  if (double(area.width) / area.height > 640.0 / 480.0) {
    place.width = static_cast<int>(640 * scale);
    place.x += (area.width - place.width) / 2;
  } else {
    place.height = static_cast<int>(480 * scale);
    place.y += (area.height - place.height) / 2;
  }
  return place;
}

// What one X screen shows of a run: the pictures in their places, black
// everywhere else in `covered` (the screen, each of its monitors, or the
// window drawn into). What no monitor shows is not looked at: Xinerama's
// screenshot of it is undefined.
struct ScreenView {
  std::string display;  // ":N.S", the screen's own name
  std::vector<Rect> covered;
  std::vector<Rect> pictures;
  // The pictures are of one run, so of one frame (the daemon runs a hack a
  // monitor, each with its own).
  bool oneRun = true;
};

// "" when the screenshot shows the pictures where they belong: black
// around them, the effect (many colours) in each, and for one run each
// showing the same frame as the first, sampled at the middle of every frame
// pixel; else what is wrong, in a few words.
inline std::string CheckView(const Screenshot& shot, const ScreenView& view) {
  constexpr size_t kManyColours = 64;
  size_t notBlack = 0;
  for (const Rect& area : view.covered) {
    for (int y = area.y; y < area.y + area.height && y < shot.height; ++y) {
      for (int x = area.x; x < area.x + area.width && x < shot.width; ++x) {
        const bool inPicture = std::any_of(view.pictures.begin(), view.pictures.end(),
                                           [&](const Rect& r) { return r.Holds(x, y); });
        if (!inPicture && shot.At(x, y) != 0) ++notBlack;
      }
    }
  }
  if (notBlack > 0) return std::to_string(notBlack) + " pixels around the pictures not black";
  auto sample = [&](const Rect& r, int sx, int sy) {
    return shot.At(r.x + static_cast<int>((sx + 0.5) * r.width / 640),
                   r.y + static_cast<int>((sy + 0.5) * r.height / 480));
  };
  for (size_t i = 0; i < view.pictures.size(); ++i) {
    const Rect& picture = view.pictures[i];
    std::set<uint32_t> colours;
    size_t differing = 0;
    for (int sy = 0; sy < 480; ++sy) {
      for (int sx = 0; sx < 640; ++sx) {
        colours.insert(sample(picture, sx, sy));
        if (sample(picture, sx, sy) != sample(view.pictures[0], sx, sy)) ++differing;
      }
    }
    const std::string which = "picture " + std::to_string(i) + " of " + view.display;
    if (colours.size() < kManyColours)
      return which + " has " + std::to_string(colours.size()) + " colours";
    // One in a hundred: a screenshot may fall between the pictures' puts.
    if (view.oneRun && differing > 640 * 480 / 100)
      return which + " differs from the first in " + std::to_string(differing) + " pixels";
  }
  return "";
}

// Screenshots of every view until all show their pictures, twice in a row
// and moving (so not what an earlier run left in a root window); "" then,
// or what the last ones got wrong once `limit` has passed.
inline std::string WaitForViews(const std::vector<ScreenView>& views, Clock::duration limit) {
  const auto deadline = Clock::now() + limit;
  std::string wrong;
  std::vector<uint8_t> lastRight;  // the first view, when all were right
  do {
    wrong.clear();
    std::vector<uint8_t> first;
    for (const ScreenView& view : views) {
      Screenshot shot;
      if (!TakeScreenshot(view.display, &shot)) {
        wrong = "no screenshot of " + view.display;
      } else {
        wrong = CheckView(shot, view);
      }
      if (!wrong.empty()) break;
      if (first.empty()) first = shot.rgb;
    }
    if (!wrong.empty()) {
      lastRight.clear();
    } else if (!lastRight.empty() && first != lastRight) {
      return "";
    } else {
      lastRight = first;
      wrong = "the pictures do not move";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  } while (Clock::now() < deadline);
  return wrong;
}

// The desktops people run with more than one picture: two X screens of
// different shapes on one display, and two monitors of different shapes
// side by side on one X screen.
enum class Desktop { kOneScreen, kTwoScreens, kTwoHeads };

inline const std::vector<std::string>& DesktopSizes(Desktop desktop) {
  static const std::vector<std::string> one{"1024x768"}, two{"1024x768", "1280x720"};
  return desktop == Desktop::kOneScreen ? one : two;
}

inline std::unique_ptr<XServer> StartDesktop(Desktop desktop) {
  if (desktop == Desktop::kTwoHeads) return std::make_unique<XineramaHeads>(DesktopSizes(desktop));
  return std::make_unique<Xvfb>(DesktopSizes(desktop));
}

// Each screen's (or monitor's) whole area with the frame fitted into it.
inline std::vector<ScreenView> FullScreenViews(Desktop desktop, const std::string& display) {
  const std::vector<std::string>& sizes = DesktopSizes(desktop);
  std::vector<ScreenView> views;
  if (desktop == Desktop::kTwoHeads) {
    ScreenView view{display + ".0", {}, {}, true};
    int x = 0;
    for (const std::string& size : sizes) {
      Rect head = ParseSize(size);
      head.x = x;
      x += head.width;
      view.covered.push_back(head);
      view.pictures.push_back(FitFrame(head));
    }
    views.push_back(view);
    return views;
  }
  for (size_t i = 0; i < sizes.size(); ++i) {
    const Rect screen = ParseSize(sizes[i]);
    views.push_back(ScreenView{display + "." + std::to_string(i), {screen}, {FitFrame(screen)}, true});
  }
  return views;
}

// The size of every screen's root window, screen 0 first.
inline std::vector<std::string> RootSizes(Desktop desktop, const std::string& display) {
  std::vector<std::string> sizes;
  const size_t screens = desktop == Desktop::kTwoScreens ? 2 : 1;
  for (size_t i = 0; i < screens; ++i) sizes.push_back(RootSize(display + "." + std::to_string(i)));
  return sizes;
}

}  // namespace desktop_test

#endif  // QUORVANE_TESTS_SUPPORT_SCREEN_LAYOUT_H
