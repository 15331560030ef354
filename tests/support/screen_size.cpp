#include "support/screen_size.h"

#ifdef QUORVANE_TESTS_WITH_X11
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#endif

namespace desktop_test {

#ifdef QUORVANE_TESTS_WITH_X11

std::string SetScreenSize(const std::string& display, int width, int height) {
  Display* server = XOpenDisplay(display.c_str());
  if (server == nullptr) return "cannot open " + display;
  const Window root = DefaultRootWindow(server);
  std::string problem = "no size " + std::to_string(width) + "x" + std::to_string(height) +
                        " on " + display;
  if (XRRScreenConfiguration* config = XRRGetScreenInfo(server, root)) {
    int count = 0;
    const XRRScreenSize* sizes = XRRConfigSizes(config, &count);
    Rotation rotation = 0;
    XRRConfigCurrentConfiguration(config, &rotation);
    for (int i = 0; i < count; ++i) {
      if (sizes[i].width != width || sizes[i].height != height) continue;
      problem = XRRSetScreenConfig(server, config, root, i, rotation, CurrentTime) == Success
                    ? ""
                    : "RandR refused the size on " + display;
      break;
    }
    XRRFreeScreenConfigInfo(config);
  }
  XSync(server, False);
  XCloseDisplay(server);
  return problem;
}

#else

std::string SetScreenSize(const std::string& display, int /*width*/, int /*height*/) {
  return "the tests are built without Xlib, so " + display + " keeps its size";
}

#endif

}  // namespace desktop_test
