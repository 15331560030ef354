// Where the well-known folders of the system are.
#ifndef QUORVANE_PLATFORM_INCLUDE_FINDDIRECTORY_H
#define QUORVANE_PLATFORM_INCLUDE_FINDDIRECTORY_H

#include <SupportDefs.h>

typedef enum {
  B_USER_SETTINGS_DIRECTORY = 3010,
} directory_which;

// Writes the folder's path, NUL-terminated, into pathString (length bytes).
// With createIt the folder is made when it is missing.
_EXPORT status_t find_directory(directory_which which, dev_t volume, bool createIt,
                                char* pathString, int32 length);

#endif  // QUORVANE_PLATFORM_INCLUDE_FINDDIRECTORY_H
