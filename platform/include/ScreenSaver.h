// The base class of screen-saver modules, and the factory a module exports.
#ifndef QUORVANE_PLATFORM_INCLUDE_SCREENSAVER_H
#define QUORVANE_PLATFORM_INCLUDE_SCREENSAVER_H

#include <DirectWindow.h>
#include <OS.h>
#include <SupportDefs.h>

class BMessage;
class BView;

class _EXPORT BScreenSaver {
 public:
  BScreenSaver(BMessage* archive, image_id thisImage);
  virtual ~BScreenSaver();
  BScreenSaver(const BScreenSaver&) = delete;
  BScreenSaver& operator=(const BScreenSaver&) = delete;

  virtual status_t InitCheck();
  virtual status_t StartSaver(BView* view, bool preview);
  virtual void StopSaver();
  virtual void Draw(BView* view, int32 frame);
  virtual void DirectConnected(direct_buffer_info* info);
  virtual void DirectDraw(int32 frame);
  virtual void StartConfig(BView* configView);
  virtual void StopConfig();
  virtual void SupplyInfo(BMessage* info) const;
  virtual void ModulesChanged(const BMessage* info);
  virtual status_t SaveState(BMessage* into) const;
};

// Defined by the module: makes its saver from the stored settings.
extern "C" _EXPORT BScreenSaver* instantiate_screen_saver(BMessage* message, image_id image);

#endif  // QUORVANE_PLATFORM_INCLUDE_SCREENSAVER_H
