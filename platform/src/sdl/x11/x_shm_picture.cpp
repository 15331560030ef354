#include "sdl/x11/x_shm_picture.h"

#include <SDL_syswm.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <poll.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include "sdl/x11/x_error_meaning.h"

namespace standin::sdl {

namespace {

// A server that neither answers nor fails a put is asked again this often.
constexpr int kWaitMs = 100;

}  // namespace

struct XShmPictures::Connection {
  Display* display = nullptr;
  Window window = 0;
  Visual* visual = nullptr;
  int depth = 0;
  GC gc = nullptr;
  Uint32 format = 0;
  bool failed = false;

  ~Connection() {
    if (display == nullptr) return;
    if (gc != nullptr) XFreeGC(display, gc);
    XCloseDisplay(display);
    ForgetOwnXErrors(display);
  }

  // Every error of this connection's is a failure of the pictures', no
  // fault of the process's (see x_error_meaning.h).
  void HearOwnErrors() { HearOwnXErrors(display, &failed); }

  // Whether the server has refused anything asked so far.
  bool Refused() {
    XSync(display, False);
    return failed;
  }
};

struct XShmPictures::Image {
  Connection* connection = nullptr;
  XShmSegmentInfo segment{};
  XImage* image = nullptr;
  bool attached = false;
  SDL_Surface* surface = nullptr;
  int width = 0;
  int height = 0;

  ~Image() {
    if (surface != nullptr) SDL_FreeSurface(surface);
    if (attached) XShmDetach(connection->display, &segment);
    if (image != nullptr) {
      image->data = nullptr;  // the segment's, not Xlib's to free
      XDestroyImage(image);
    }
    if (segment.shmaddr != nullptr) shmdt(segment.shmaddr);
  }
};

XShmPictures::XShmPictures() = default;

XShmPictures::~XShmPictures() { Close(); }

void XShmPictures::Close() {
  // The images first: they are detached over the connection.
  fImages.clear();
  fPlaces.clear();
  if (fConnection != nullptr && fConnection->display != nullptr) XSync(fConnection->display, False);
  fConnection.reset();
  fPutsOut = 0;
}

bool XShmPictures::Open(SDL_Window* window, std::string* why) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
    *why = "not an X11 window";
    return false;
  }
  return Open(DisplayString(info.info.x11.display), info.info.x11.window,
              SDL_GetWindowPixelFormat(window), why);
}

bool XShmPictures::Open(const char* display, unsigned long window, Uint32 format,
                        std::string* why) {
  Close();
  if (format != SDL_PIXELFORMAT_RGB888 && format != SDL_PIXELFORMAT_ARGB8888) {
    *why = "the window's pixels are not 32-bit RGB";
    return false;
  }
  auto connection = std::make_unique<Connection>();
  connection->display = XOpenDisplay(display);
  if (connection->display == nullptr) {
    *why = "cannot open the X display";
    return false;
  }
  connection->HearOwnErrors();
  connection->window = window;
  connection->format = format;
  // Only a server on this machine can read the process's memory.
  if (!XShmQueryExtension(connection->display)) {
    *why = "the X server has no MIT-SHM";
    return false;
  }
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(connection->display, window, &attributes) || connection->Refused()) {
    *why = "the window has gone";
    return false;
  }
  // SDL's own windows take a DirectColor visual where the screen has one,
  // its colour map a straight ramp: the pixels are those of TrueColor.
  const Visual* visual = attributes.visual;
  if (visual == nullptr || (visual->c_class != TrueColor && visual->c_class != DirectColor) ||
      visual->red_mask != 0xff0000 ||
      visual->green_mask != 0xff00 || visual->blue_mask != 0xff) {
    *why = "the window's visual is not 8-bit red, green and blue";
    return false;
  }
  connection->visual = attributes.visual;
  connection->depth = attributes.depth;
  XGCValues values;
  values.graphics_exposures = False;
  connection->gc = XCreateGC(connection->display, window, GCGraphicsExposures, &values);
  if (connection->gc == nullptr || connection->Refused()) {
    *why = "the X server refused a drawing context";
    return false;
  }
  fConnection = std::move(connection);
  return true;
}

bool XShmPictures::Fit(const std::vector<SDL_Rect>& places) {
  if (fConnection == nullptr || fConnection->failed) return false;
  fImages.resize(places.size());
  fPlaces = places;
  for (size_t i = 0; i < places.size(); ++i) {
    std::unique_ptr<Image>& image = fImages[i];
    const int width = places[i].w, height = places[i].h;
    if (image != nullptr && image->width == width && image->height == height) continue;
    // The server may still be reading the image being replaced.
    Wait();
    image = std::make_unique<Image>();
    image->connection = fConnection.get();
    image->width = width;
    image->height = height;
    Display* display = fConnection->display;
    image->image = XShmCreateImage(display, fConnection->visual, fConnection->depth, ZPixmap,
                                   nullptr, &image->segment, width, height);
    // The scan-out writes rows of 32-bit pixels, one after the other.
    if (image->image == nullptr || image->image->bits_per_pixel != 32 ||
        image->image->bytes_per_line != width * 4 ||
        image->image->byte_order != (SDL_BYTEORDER == SDL_LIL_ENDIAN ? LSBFirst : MSBFirst)) {
      Close();
      return false;
    }
    const size_t bytes = static_cast<size_t>(image->image->bytes_per_line) * height;
    image->segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (image->segment.shmid < 0) {
      Close();
      return false;
    }
    void* memory = shmat(image->segment.shmid, nullptr, 0);
    const int shmid = image->segment.shmid;
    if (memory == reinterpret_cast<void*>(-1)) {
      shmctl(shmid, IPC_RMID, nullptr);
      Close();
      return false;
    }
    image->segment.shmaddr = static_cast<char*>(memory);
    image->image->data = image->segment.shmaddr;
    image->segment.readOnly = False;
    if (fFailAttach) {
      image->segment.shmid = -1;
      fFailAttach = false;
    }
    image->attached = XShmAttach(display, &image->segment) != 0;
    const bool refused = !image->attached || fConnection->Refused();
    // Attached or not, the segment goes once both sides let it go.
    shmctl(shmid, IPC_RMID, nullptr);
    if (refused) {
      image->attached = false;
      fConnection->failed = true;
      Close();
      return false;
    }
    image->surface = SDL_CreateRGBSurfaceWithFormatFrom(
        image->image->data, width, height, 32, image->image->bytes_per_line, fConnection->format);
    if (image->surface == nullptr) {
      Close();
      return false;
    }
    SDL_SetSurfaceBlendMode(image->surface, SDL_BLENDMODE_NONE);
  }
  return true;
}

void XShmPictures::Wait() {
  if (fConnection == nullptr) return;
  // Each put has the server send a completion once it has copied the image
  // out, or an error where it could not: no round trip of its own, and by
  // the next frame the answer is in. Nothing else comes on the connection.
  Display* display = fConnection->display;
  const int completion = XShmGetEventBase(display) + ShmCompletion;
  while (fPutsOut > 0 && !fConnection->failed) {
    XEvent event;
    if (XCheckTypedEvent(display, completion, &event)) {
      --fPutsOut;
      continue;
    }
    pollfd readable{ConnectionNumber(display), POLLIN, 0};
    poll(&readable, 1, kWaitMs);
    // Reads what has come: events to the queue, errors to the hook.
    XEventsQueued(display, QueuedAfterReading);
  }
  fPutsOut = 0;
}

SDL_Surface* XShmPictures::Picture(size_t i) {
  Wait();
  return i < fImages.size() && fImages[i] != nullptr ? fImages[i]->surface : nullptr;
}

void XShmPictures::Put() {
  if (fConnection == nullptr || fImages.empty()) return;
  Display* display = fConnection->display;
  for (size_t i = 0; i < fImages.size(); ++i) {
    const Image& image = *fImages[i];
    // From the image's first column, all of its width: the server's direct
    // path.
    XShmPutImage(display, fConnection->window, fConnection->gc, image.image, 0, 0, fPlaces[i].x,
                 fPlaces[i].y, image.width, image.height, True);
    ++fPutsOut;
  }
  XFlush(display);
}

void XShmPictures::Fill(const std::vector<SDL_Rect>& rects, Uint32 black) {
  if (fConnection == nullptr || rects.empty()) return;
  std::vector<XRectangle> all;
  for (const SDL_Rect& rect : rects) {
    // X's rectangles are 16-bit; a window is never larger.
    all.push_back(XRectangle{static_cast<short>(rect.x), static_cast<short>(rect.y),
                             static_cast<unsigned short>(rect.w),
                             static_cast<unsigned short>(rect.h)});
  }
  Display* display = fConnection->display;
  XSetForeground(display, fConnection->gc, black);
  XFillRectangles(display, fConnection->window, fConnection->gc, all.data(),
                  static_cast<int>(all.size()));
  XFlush(display);
}

bool XShmPictures::Failed() const { return fConnection == nullptr || fConnection->failed; }

}  // namespace standin::sdl
