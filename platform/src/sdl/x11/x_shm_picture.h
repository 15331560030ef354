// The pictures of a window drawn straight into shared-memory images of the
// X server's, one image a picture, each exactly the picture's size: a put
// of whole image rows is the server's plain copy out of the segment, where
// a part of a window-wide image (as SDL's window surface puts it) goes
// through a pixmap of the segment at about 1.7 times the server's time. The
// puts, the bars and the waits go over an X connection of this class's own,
// so that nothing of them comes to SDL's event queue, and its errors are
// this class's to hear: the process's handler learns that an error on it
// is the pictures' failure (see x_error_meaning.h), not a fault to end the
// process for. X11 only; elsewhere Open says no and SDL's window surface
// is used. Used on the display's thread.
#ifndef QUORVANE_PLATFORM_SRC_SDL_X11_X_SHM_PICTURE_H
#define QUORVANE_PLATFORM_SRC_SDL_X11_X_SHM_PICTURE_H

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

namespace standin::sdl {

class XShmPictures {
 public:
  XShmPictures();
  ~XShmPictures();
  XShmPictures(const XShmPictures&) = delete;
  XShmPictures& operator=(const XShmPictures&) = delete;

  // Gets ready to put pictures into the X11 window `window` of the display
  // named (null: $DISPLAY), of 32-bit pixels `format` (SDL's RGB888 or
  // ARGB8888, as SDL's window surface has them). False, with *why in a few
  // words, where the server has no MIT-SHM (a remote one), the window's
  // pixels are not those, or the window has gone; nothing is kept then.
  bool Open(const char* display, unsigned long window, Uint32 format, std::string* why);
  // The same for an SDL window of the X11 driver's.
  bool Open(SDL_Window* window, std::string* why);

  // One image for each of `places` (in the window's coordinates), of its
  // size, made anew only where a size changed. False when one cannot be made
  // or the server cannot attach its memory (it refuses with an X error),
  // which is for good: Failed says so from then on.
  bool Fit(const std::vector<SDL_Rect>& places);
  // Picture i's image as a surface, its place's size, to be written into;
  // Fit first. Each call waits until the server has read what was put of
  // the images before.
  SDL_Surface* Picture(size_t i);
  // The pictures into the window at their places, each image whole.
  void Put();
  // `rects` of the window black (`black`, in the window's pixels).
  void Fill(const std::vector<SDL_Rect>& rects, Uint32 black);
  // An X error came on the connection: the pictures are not to be trusted
  // to reach the window.
  bool Failed() const;

  // For the tests: the next Fit hands the server a segment that is not
  // there, as a remote server or one without access to the process's
  // memory would refuse it.
  void FailAttachForTests() { fFailAttach = true; }

 private:
  struct Connection;
  struct Image;

  void Wait();
  void Close();

  std::unique_ptr<Connection> fConnection;
  std::vector<std::unique_ptr<Image>> fImages;
  std::vector<SDL_Rect> fPlaces;
  int fPutsOut = 0;  // puts whose completion has not come
  bool fFailAttach = false;
};

}  // namespace standin::sdl

#endif  // QUORVANE_PLATFORM_SRC_SDL_X11_X_SHM_PICTURE_H
