/*
 * Builds a key message; for the unmapped kinds the byte passed in is ignored.
 */
#include "backend/key_message.h"

#include <AppDefs.h>

namespace standin {

BMessage KeyMessage(uint32 what, int32 key, int8 byte) {
  BMessage message(what);
  message.AddInt32("key", key);
  if (what == B_KEY_DOWN || what == B_KEY_UP) message.AddInt8("byte", byte);
  return message;
}

}  // namespace standin
