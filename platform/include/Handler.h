// Something that handles messages.
#ifndef QUORVANE_PLATFORM_INCLUDE_HANDLER_H
#define QUORVANE_PLATFORM_INCLUDE_HANDLER_H

#include <SupportDefs.h>

#include <string>

// Gives loopers and views a shared base with a name and an overridable message hook.
class BMessage;
class BLooper;

class _EXPORT BHandler {
 public:
  explicit BHandler(const char* name = NULL);
  virtual ~BHandler();
  BHandler(const BHandler&) = delete;
  BHandler& operator=(const BHandler&) = delete;

  virtual void MessageReceived(BMessage* message);

  // Not virtual: BView declares its own Name, so the pointer's static type picks one.
  const char* Name() const;

 private:
  std::string fName;
};

#endif  // QUORVANE_PLATFORM_INCLUDE_HANDLER_H
