// A full-screen window with direct access to the display memory.
#ifndef QUORVANE_PLATFORM_INCLUDE_WINDOWSCREEN_H
#define QUORVANE_PLATFORM_INCLUDE_WINDOWSCREEN_H

#include <GraphicsCard.h>
#include <GraphicsDefs.h>
#include <Window.h>

#include <memory>

namespace standin {
class WindowScreenCore;
}

class _EXPORT BWindowScreen : public BWindow {
 public:
  // *error is B_OK when the display can be opened in `space`, B_ERROR if not.
  BWindowScreen(const char* title, uint32 space, status_t* error, bool debugMode = false);
  ~BWindowScreen() override;

  // Called on the window's thread, with the window locked, each time the
  // window gets the display (true) or loses it (false).
  virtual void ScreenConnected(bool active);

  // Show takes the display; the connection follows on the window's thread.
  // Hide gives it back; the disconnection has finished when Hide returns.
  void Show() override;
  void Hide() override;
  // Gives the display back before the window goes.
  void Quit() override;

  // Sets colours firstIndex..lastIndex (clamped to 0..255) from list, whose
  // first entry is colour firstIndex.
  void SetColorList(rgb_color* list, int32 firstIndex = 0, int32 lastIndex = 255);
  graphics_card_hook CardHookAt(int32 index);
  graphics_card_info* CardInfo();

 private:
  friend class standin::WindowScreenCore;
  std::unique_ptr<standin::WindowScreenCore> fScreen;
};

#endif  // QUORVANE_PLATFORM_INCLUDE_WINDOWSCREEN_H
