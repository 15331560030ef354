// The stand-in's control of the platform's sounds, for the host: a program
// that runs under another one (a screen-saver daemon) or is asked to keep
// quiet makes none. Not a header of the platform; the system never includes it.
#ifndef QUORVANE_PLATFORM_INCLUDE_STANDIN_SOUND_H
#define QUORVANE_PLATFORM_INCLUDE_STANDIN_SOUND_H

namespace standin {

// From now on beep() is silent on every backend, as on a machine without a
// sound device: it still answers B_OK, and no backend hears of it (the
// offscreen display's BeepCount stays where it is). Any thread, any time.
void SilenceBeeps(bool silent);

}  // namespace standin

#endif  // QUORVANE_PLATFORM_INCLUDE_STANDIN_SOUND_H
