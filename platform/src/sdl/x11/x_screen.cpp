#include "sdl/x11/x_screen.h"

#include <SDL_syswm.h>

#include <cmath>

#include <X11/Xlib.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

namespace standin::sdl {

void KeepSdlOffRandr() {
  SDL_SetHintWithPriority(SDL_HINT_VIDEO_X11_XRANDR, "0", SDL_HINT_OVERRIDE);
}

namespace {

struct XWindow {
  Display* display = nullptr;
  Window window = 0;
  Window root = 0;
  SDL_Rect onRoot{};  // where the window is, in the root window's coordinates
};

bool Find(SDL_Window* drawing, XWindow* found) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (drawing == nullptr || SDL_GetWindowWMInfo(drawing, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11)
    return false;
  found->display = info.info.x11.display;
  found->window = info.info.x11.window;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(found->display, found->window, &attributes) == 0) return false;
  found->root = attributes.root;
  int x = 0, y = 0;
  Window child = 0;
  if (!XTranslateCoordinates(found->display, found->window, found->root, 0, 0, &x, &y, &child))
    return false;
  found->onRoot = SDL_Rect{x, y, attributes.width, attributes.height};
  return true;
}

// The monitors of the window's screen, in root coordinates. One screen of
// the display (Xinerama's heads then are that screen's, joined or not) asks
// Xinerama, which every multi-monitor desktop answers; a display of several
// screens asks RandR of the window's own root, since Xinerama would answer
// for screen 0.
std::vector<SDL_Rect> Monitors(const XWindow& on) {
  std::vector<SDL_Rect> monitors;
  int event = 0, error = 0;
  if (ScreenCount(on.display) == 1) {
    if (!XineramaQueryExtension(on.display, &event, &error) || !XineramaIsActive(on.display))
      return monitors;
    int count = 0;
    XineramaScreenInfo* heads = XineramaQueryScreens(on.display, &count);
    for (int i = 0; i < count; ++i) {
      monitors.push_back(SDL_Rect{heads[i].x_org, heads[i].y_org, heads[i].width,
                                  heads[i].height});
    }
    if (heads != nullptr) XFree(heads);
    return monitors;
  }
  int major = 0, minor = 0;
  if (!XRRQueryExtension(on.display, &event, &error) ||
      !XRRQueryVersion(on.display, &major, &minor) || major * 100 + minor < 105)
    return monitors;
  int count = 0;
  XRRMonitorInfo* heads = XRRGetMonitors(on.display, on.root, True, &count);
  for (int i = 0; i < count; ++i) {
    monitors.push_back(SDL_Rect{heads[i].x, heads[i].y, heads[i].width, heads[i].height});
  }
  if (heads != nullptr) XRRFreeMonitors(heads);
  return monitors;
}

bool Covers(const SDL_Rect& outer, const SDL_Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

// A mode's refresh, as its timings give it.
double Refresh(const XRRModeInfo& mode) {
  double lines = mode.vTotal;
  if (mode.modeFlags & RR_DoubleScan) lines *= 2;
  if (mode.modeFlags & RR_Interlace) lines /= 2;
  if (mode.hTotal == 0 || lines == 0) return 0;
  return double(mode.dotClock) / (double(mode.hTotal) * lines);
}

}  // namespace

unsigned long XWindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return 0;
  return info.info.x11.window;
}

std::vector<SDL_Rect> CoveredHeads(SDL_Window* window) {
  std::vector<SDL_Rect> covered;
  XWindow on;
  if (!Find(window, &on)) return covered;
  for (const SDL_Rect& head : Monitors(on)) {
    if (head.w > 0 && head.h > 0 && Covers(on.onRoot, head)) {
      covered.push_back(SDL_Rect{head.x - on.onRoot.x, head.y - on.onRoot.y, head.w, head.h});
    }
  }
  if (covered.size() < 2) covered.clear();
  return covered;
}

void CentreOnFirstMonitor(SDL_Window* window) {
  XWindow on;
  if (!Find(window, &on)) return;
  const std::vector<SDL_Rect> monitors = Monitors(on);
  if (monitors.size() < 2) return;
  const SDL_Rect& first = monitors.front();
  SDL_SetWindowPosition(window, first.x + (first.w - on.onRoot.w) / 2,
                        first.y + (first.h - on.onRoot.h) / 2);
}

int MonitorRefresh(SDL_Window* window) {
  XWindow on;
  int event = 0, error = 0;
  if (!Find(window, &on) || !XRRQueryExtension(on.display, &event, &error)) return 0;
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(on.display, on.root);
  if (resources == nullptr) return 0;
  const SDL_Point centre{on.onRoot.x + on.onRoot.w / 2, on.onRoot.y + on.onRoot.h / 2};
  double first = 0, under = 0;
  for (int i = 0; i < resources->ncrtc && under == 0; ++i) {
    XRRCrtcInfo* crtc = XRRGetCrtcInfo(on.display, resources, resources->crtcs[i]);
    if (crtc == nullptr) continue;
    const SDL_Rect lit{crtc->x, crtc->y, int(crtc->width), int(crtc->height)};
    for (int m = 0; m < resources->nmode && crtc->mode != None; ++m) {
      if (resources->modes[m].id != crtc->mode) continue;
      const double refresh = Refresh(resources->modes[m]);
      if (first == 0) first = refresh;
      if (SDL_PointInRect(&centre, &lit)) under = refresh;
    }
    XRRFreeCrtcInfo(crtc);
  }
  XRRFreeScreenResources(resources);
  return static_cast<int>(std::lround(under != 0 ? under : first));
}

}  // namespace standin::sdl
