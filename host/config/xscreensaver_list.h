// `quorvane config --add-to-xscreensaver` and `--remove-from-xscreensaver`:
// the saver put into, or taken out of, the list of hacks in the user's
// ~/.xscreensaver, which the daemon reads again whenever it changes.
#ifndef QUORVANE_HOST_CONFIG_XSCREENSAVER_LIST_H
#define QUORVANE_HOST_CONFIG_XSCREENSAVER_LIST_H

namespace quorvane {

// The system's defaults, which the daemon reads under the user's file; the
// list of a new ~/.xscreensaver is theirs.
inline constexpr const char* kXScreenSaverDefaults = "/etc/X11/app-defaults/XScreenSaver";

// Each returns the exit status: 0 done (or nothing to do), 1 the file could
// not be read, understood or written, in which case it is left as it was.
int AddToXScreenSaver();
int RemoveFromXScreenSaver();

}  // namespace quorvane

#endif  // QUORVANE_HOST_CONFIG_XSCREENSAVER_LIST_H
