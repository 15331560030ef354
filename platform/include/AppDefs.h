// Message codes the system defines.
#ifndef _APP_DEFS_H
#define _APP_DEFS_H

#include <SupportDefs.h>

enum : uint32 {
  B_KEY_DOWN = _four_char_code('_', 'K', 'Y', 'D'),
  B_KEY_UP = _four_char_code('_', 'K', 'Y', 'U'),
  B_UNMAPPED_KEY_DOWN = _four_char_code('_', 'U', 'K', 'D'),
  B_UNMAPPED_KEY_UP = _four_char_code('_', 'U', 'K', 'U'),
  B_QUIT_REQUESTED = _four_char_code('_', 'Q', 'R', 'Q'),
};

#endif
