#include <Looper.h>
#include <Message.h>

#include <memory>

#include "app/looper_core.h"

BLooper::BLooper(const char* name)
    : BHandler(name), fCore(std::make_unique<standin::LooperCore>(this)) {}

BLooper::~BLooper() = default;

status_t BLooper::PostMessage(uint32 command) {
  BMessage message(command);
  return PostMessage(&message);
}

status_t BLooper::PostMessage(BMessage* message) {
  if (message == NULL) return B_BAD_VALUE;
  return fCore->Post(std::make_unique<BMessage>(*message)) ? B_OK : B_ERROR;
}

bool BLooper::Lock() {
  fCore->Lock().Lock();
  return true;
}

void BLooper::Unlock() { fCore->Lock().Unlock(); }

bool BLooper::IsLocked() const { return fCore->Lock().HeldByCaller(); }

thread_id BLooper::Run() {
  const char* name = Name();
  return fCore->StartThread(name[0] != '\0' ? name : "looper");
}

void BLooper::Quit() {
  if (fCore->OnLoopThread()) {
    fCore->RequestStop(true);
    return;
  }
  // Callers usually hold the lock, as the platform asks; the loop may need it
  // to finish the message in hand, and the object is going anyway.
  fCore->Lock().ReleaseAll();
  fCore->StopAndJoin();
  delete this;
}

bool BLooper::QuitRequested() { return true; }

thread_id BLooper::Thread() const { return fCore->Thread(); }

standin::LooperCore& BLooper::Core() const { return *fCore; }
