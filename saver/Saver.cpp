#include "Saver.h"

#include <Message.h>
#include <OS.h>
#include <View.h>
#include <Window.h>

#include "main3oldfast.h"
#include "run_guard.h"
#include "settings.h"

// The block form says the same as a one-line extern "C" definition without
// the compiler's warning about an initialised extern.
extern "C" {
_EXPORT int32 saverVersionID = 0;
}

extern "C" _EXPORT BScreenSaver* instantiate_screen_saver(BMessage* message,
                                                          image_id image) {
  return new MinimalSaver(message, image);
}

MinimalSaver::MinimalSaver(BMessage* message, image_id image)
    : BScreenSaver(message, image) {
  LoadSettings(message);
}

MinimalSaver::~MinimalSaver() = default;

status_t MinimalSaver::StartSaver(BView*, bool preview) {
  // The effect takes the whole display, which a preview cannot give it.
  return preview ? B_ERROR : B_OK;
}

void MinimalSaver::Draw(BView* view, int32 frame) {
  if (frame != 0) return;
  snooze(200000);
  if (BWindow* window = view != nullptr ? view->Window() : nullptr) window->Quit();
  snooze(400000);
  // The host may restart the module while an earlier run still holds the
  // display; that run goes on, and no second one joins it.
  if (!ClaimRun()) return;
  const thread_id thread = spawn_thread(DoIt, "Blur", B_NORMAL_PRIORITY, this);
  if (thread < 0) {
    ReleaseRun();
    return;
  }
  resume_thread(thread);
}

void MinimalSaver::DirectConnected(direct_buffer_info*) {}

status_t MinimalSaver::SaveState(BMessage* into) const {
  if (into == nullptr) return B_OK;
  into->AddFloat("palpower", palpower);
  into->AddInt32("num_p", num_p);
  return B_OK;
}

// The thread never touches the module object: the host may delete it while
// the effect still runs.
int32 DoIt(void*) {
  DoBlur();
  ReleaseRun();
  return 0;
}
