/*
 * Runs the application's message loop on the thread that calls Run, which blocks there until Quit
 * or an accepted quit request stops it.
 */
#include <Application.h>

#include "app/looper_core.h"
#include "kernel/thread_util.h"

BApplication* be_app = NULL;

BApplication::BApplication(const char* /*signature*/) : BLooper("application") {
  be_app = this;
}

BApplication::~BApplication() {
  if (be_app == this) be_app = NULL;
}

thread_id BApplication::Run() {
  const thread_id self = standin::CurrentThreadId();
  Core().RunHere();
  return self;
}

void BApplication::Quit() { Core().RequestStop(false); }
