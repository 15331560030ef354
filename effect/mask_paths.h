// Where the two mask images live: a folder of the user's settings.
#ifndef QUORVANE_EFFECT_MASK_PATHS_H
#define QUORVANE_EFFECT_MASK_PATHS_H

#include <SupportDefs.h>

constexpr int32 MASK_PATH_LENGTH = 1024;  // the platform's longest path
extern const char* const MASK1_FILE;      // "beos.pcx", for mask1
extern const char* const MASK2_FILE;      // "beos2.pcx", for mask2

// Writes <settings folder>/QuorvaneBitmaps/<file> into path (length bytes).
// When the settings folder is unknown or the whole path does not fit, path is
// left empty, which no open can succeed on, so the loader reports it.
void mask_path(const char* file, char* path, int32 length);

#endif  // QUORVANE_EFFECT_MASK_PATHS_H
