// The desktop display's side of the windows that draw their views: their
// SDL windows live on the display's thread, which every call hands over to.
#include <future>

#include "sdl/display.h"
#include "sdl/view_text.h"

namespace standin::sdl {

void SdlDisplay::ShowViewWindow(ViewWindowClient* client) {
  Post([this, client] { fViewWindows->Open(client); });
}

void SdlDisplay::PresentViewWindow(ViewWindowClient* client, const Canvas& picture) {
  Post([this, client, pixels = picture.Pixels(), width = picture.Width(),
        height = picture.Height()]() mutable {
    fViewWindows->Present(client, std::move(pixels), width, height);
  });
}

void SdlDisplay::HideViewWindow(ViewWindowClient* client) {
  // The client may go as soon as this returns, so the display's thread must
  // be done with it first.
  std::promise<void> closed;
  std::future<void> done = closed.get_future();
  if (Post([this, client, &closed] {
        fViewWindows->Close(client);
        closed.set_value();
      })) {
    done.wait();
  }
}

const TextFace& SdlDisplay::Face() { return DesktopFace(); }

}  // namespace standin::sdl
