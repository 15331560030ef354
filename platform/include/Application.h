// The application object: the process's main message loop.
#ifndef QUORVANE_PLATFORM_INCLUDE_APPLICATION_H
#define QUORVANE_PLATFORM_INCLUDE_APPLICATION_H

#include <Looper.h>

class _EXPORT BApplication : public BLooper {
 public:
  explicit BApplication(const char* signature);
  ~BApplication() override;

  // Runs the loop on the calling thread until the application quits.
  thread_id Run() override;
  // Ends Run(). The object stays; its owner deletes it after Run returns.
  void Quit() override;
};

extern _EXPORT BApplication* be_app;

#endif  // QUORVANE_PLATFORM_INCLUDE_APPLICATION_H
