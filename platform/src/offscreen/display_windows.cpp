// The windows that draw their views, kept on the offscreen display as their
// latest pictures.
#include "offscreen/display.h"

namespace standin::offscreen {

void OffscreenDisplay::ShowViewWindow(ViewWindowClient* client) {
  std::lock_guard<std::mutex> guard(fMutex);
  // Makes an entry with no pixels, or finds the one already there: showing a client again updates
  // the size and keeps its old pixels until the next present.
  WindowPicture& picture = fPictures[client];
  picture.width = client->Width();
  picture.height = client->Height();
}

void OffscreenDisplay::PresentViewWindow(ViewWindowClient* client, const Canvas& canvas) {
  std::lock_guard<std::mutex> guard(fMutex);
  auto shown = fPictures.find(client);
  // A picture that arrives after HideViewWindow is dropped; using operator[] here would bring the
  // erased entry back.
  if (shown == fPictures.end()) return;
  shown->second.width = canvas.Width();
  shown->second.height = canvas.Height();
  shown->second.pixels = canvas.Pixels();
}

void OffscreenDisplay::HideViewWindow(ViewWindowClient* client) {
  std::lock_guard<std::mutex> guard(fMutex);
  fPictures.erase(client);
}

bool OffscreenDisplay::PictureOf(const ViewWindowClient* client, WindowPicture* picture) const {
  std::lock_guard<std::mutex> guard(fMutex);
  auto shown = fPictures.find(client);
  // Shown but never presented: the size is known, yet there is no picture to give.
  if (shown == fPictures.end() || shown->second.pixels.empty()) return false;
  *picture = shown->second;
  return true;
}

}  // namespace standin::offscreen
