// Key codes and other constants of the interface kit.
#ifndef _INTERFACE_DEFS_H
#define _INTERFACE_DEFS_H

#include <SupportDefs.h>

enum {
  B_ESCAPE = 0x1b,
};

#endif
