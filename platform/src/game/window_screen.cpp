#include <WindowScreen.h>

#include <memory>

#include "backend/backend.h"
#include "backend/display_mode.h"
#include "app/looper_core.h"
#include "app/recursive_lock.h"
#include "game/window_screen_core.h"

namespace {

standin::DisplayMode ModeOrNone(uint32 space, bool* known) {
  // An unknown space leaves this value as it is: the space asked for, with all sizes zero.
  standin::DisplayMode mode{space, 0, 0, 0};
  *known = standin::ModeOfSpace(space, &mode);
  return mode;
}

BRect FrameOf(uint32 space) {
  standin::DisplayMode mode{};
  if (!standin::ModeOfSpace(space, &mode)) return BRect();
  // Both edges of a rectangle count, so 640x480 becomes (0, 0, 639, 479).
  return BRect(0, 0, mode.width - 1, mode.height - 1);
}

}  // namespace

BWindowScreen::BWindowScreen(const char* title, uint32 space, status_t* error,
                             bool /*debugMode*/)
    : BWindow(FrameOf(space), title, B_NO_BORDER_WINDOW, 0) {
  bool known = false;
  const standin::DisplayMode mode = ModeOrNone(space, &known);
  fScreen = std::make_unique<standin::WindowScreenCore>(this, Core(), standin::CurrentBackend(),
                                                        mode, known);
  if (error != NULL) *error = known ? B_OK : B_ERROR;
}

BWindowScreen::~BWindowScreen() {
  fScreen->TheBackend().ForgetScreen(fScreen.get());
  // Queued notices point at fScreen: the loop must be over before it goes.
  Core().StopAndJoin();
}

void BWindowScreen::ScreenConnected(bool /*active*/) {}

void BWindowScreen::Show() {
  // The backend takes window locks after its own; a lock held here could
  // close the circle.
  standin::ScopedRelease letGo(Core().Lock());
  BWindow::Show();
  // MarkShown answers the old state, so a second Show does not reach ShowScreen again. A window
  // with an unknown space is not marked at all.
  if (fScreen->Valid() && !fScreen->MarkShown(true)) fScreen->TheBackend().ShowScreen(fScreen.get());
}

void BWindowScreen::Hide() {
  standin::ScopedRelease letGo(Core().Lock());
  if (fScreen->MarkShown(false)) fScreen->TheBackend().HideScreen(fScreen.get());
  BWindow::Hide();
}

void BWindowScreen::Quit() {
  Hide();
  BWindow::Quit();
}

void BWindowScreen::SetColorList(rgb_color* list, int32 firstIndex, int32 lastIndex) {
  fScreen->SetColors(list, firstIndex, lastIndex);
}

graphics_card_hook BWindowScreen::CardHookAt(int32 index) {
  return fScreen->TheBackend().CardHook(index);
}

graphics_card_info* BWindowScreen::CardInfo() { return fScreen->Info(); }
