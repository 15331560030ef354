#include "mask_paths.h"

#include <FindDirectory.h>

#include <cstdio>

const char* const MASK1_FILE = "beos.pcx";
const char* const MASK2_FILE = "beos2.pcx";

void mask_path(const char* file, char* path, int32 length) {
  if (length <= 0) return;
  path[0] = '\0';

  char settings[MASK_PATH_LENGTH];
  if (find_directory(B_USER_SETTINGS_DIRECTORY, -1, false, settings, MASK_PATH_LENGTH) != B_OK) return;

  // A cut path could name some other file; an empty one names none.
  const int written = snprintf(path, length, "%s/QuorvaneBitmaps/%s", settings, file);
  if (written < 0 || written >= length) path[0] = '\0';
}
