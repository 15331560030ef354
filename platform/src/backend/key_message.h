// The key message the platform sends for a key, whatever display it comes
// from: "key", and "byte" for the mapped kinds.
#ifndef QUORVANE_PLATFORM_SRC_BACKEND_KEY_MESSAGE_H
#define QUORVANE_PLATFORM_SRC_BACKEND_KEY_MESSAGE_H

#include <Message.h>
#include <SupportDefs.h>

namespace standin {

BMessage KeyMessage(uint32 what, int32 key, int8 byte);

}  // namespace standin

#endif  // QUORVANE_PLATFORM_SRC_BACKEND_KEY_MESSAGE_H
