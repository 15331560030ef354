// Where the two mask images live: a folder of the user's settings.
#ifndef QUORVANE_EFFECT_MASK_PATHS_H
#define QUORVANE_EFFECT_MASK_PATHS_H

#include <string>

extern const char* const MASK1_FILE;  // "beos.pcx", for mask1
extern const char* const MASK2_FILE;  // "beos2.pcx", for mask2

// <settings folder>/QuorvaneBitmaps/<file>, whole however long the folder's
// name is, so that the loader's message names the very file it could not
// open. Empty only when the platform names no settings folder at all.
std::string mask_path(const char* file);

#endif  // QUORVANE_EFFECT_MASK_PATHS_H
