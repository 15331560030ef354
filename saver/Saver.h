// The module object that the screen-saver host drives, and the effect
// thread's entry point.
#ifndef QUORVANE_SAVER_SAVER_H
#define QUORVANE_SAVER_SAVER_H

#include <ScreenSaver.h>

class MinimalSaver : public BScreenSaver {
 public:
  MinimalSaver(BMessage* message, image_id image);
  ~MinimalSaver() override;

  status_t StartSaver(BView* view, bool preview) override;
  void Draw(BView* view, int32 frame) override;
  void DirectConnected(direct_buffer_info* info) override;
  // The panel: ConfigView.cpp.
  void StartConfig(BView* configView) override;
  status_t SaveState(BMessage* into) const override;
};

int32 DoIt(void* data);

#endif  // QUORVANE_SAVER_SAVER_H
