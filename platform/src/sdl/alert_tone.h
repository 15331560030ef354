// The platform's alert sound: a short tone through SDL's audio. Used on the
// backend's thread only.
#ifndef QUORVANE_PLATFORM_SRC_SDL_ALERT_TONE_H
#define QUORVANE_PLATFORM_SRC_SDL_ALERT_TONE_H

#include <SupportDefs.h>

#include <vector>

namespace standin::sdl {

class AlertTone {
 public:
  AlertTone() = default;
  ~AlertTone() { Close(); }
  AlertTone(const AlertTone&) = delete;
  AlertTone& operator=(const AlertTone&) = delete;

  // Starts the tone and returns; the audio device plays it on. The device
  // is opened the first time; where there is none, every tone is silent.
  void Play();
  // Lets a tone that is playing finish, then closes the device.
  void Close();

 private:
  bool Open();

  bool fTried = false;
  uint32 fDevice = 0;  // 0: none open
  std::vector<int16> fSamples;
};

}  // namespace standin::sdl

#endif  // QUORVANE_PLATFORM_SRC_SDL_ALERT_TONE_H
