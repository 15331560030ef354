#include "sdl/alert_tone.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace standin::sdl {

namespace {

constexpr int kRate = 44100;
constexpr double kPitch = 880.0;       // Hz
constexpr double kLength = 0.15;       // seconds
constexpr double kRamp = 0.005;        // seconds of fade at each end, against clicks
constexpr double kLoudness = 0.3;      // of full scale
constexpr Uint16 kBufferFrames = 1024;
constexpr Uint32 kLongestDrainMs = 500;

std::vector<int16> MakeTone() {
  const int count = static_cast<int>(kRate * kLength);
  const int ramp = static_cast<int>(kRate * kRamp);
  std::vector<int16> samples(count);
  for (int i = 0; i < count; ++i) {
    const double envelope = std::min({1.0, double(i) / ramp, double(count - 1 - i) / ramp});
    const double wave = std::sin(2.0 * M_PI * kPitch * i / kRate);
    samples[i] = static_cast<int16>(32767.0 * kLoudness * envelope * wave);
  }
  return samples;
}

bool Exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

// Whether there is anything to play a sound on. Without this question,
// SDL's way down its list of drivers ends at ALSA, which writes its
// complaints about a missing sound card straight to standard error.
bool MachineHasAudio() {
  // A driver the user chose is tried whatever the machine looks like.
  if (std::getenv("SDL_AUDIODRIVER") != nullptr || std::getenv("PULSE_SERVER") != nullptr)
    return true;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
    const std::string folder = runtime;
    if (Exists(folder + "/pulse/native") || Exists(folder + "/pipewire-0")) return true;
  }
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", error)) {
    if (entry.path().filename().string().rfind("pcm", 0) == 0) return true;
  }
  return false;
}

}  // namespace

bool AlertTone::Open() {
  if (fTried) return fDevice != 0;
  fTried = true;
  if (!MachineHasAudio()) return false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec wanted{};
  wanted.freq = kRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kBufferFrames;
  SDL_AudioSpec obtained{};
  // Any device format will do: SDL converts the queued samples to it.
  fDevice = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (fDevice == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  fSamples = MakeTone();
  SDL_PauseAudioDevice(fDevice, 0);
  return true;
}

void AlertTone::Play() {
  if (!Open()) return;
  SDL_QueueAudio(fDevice, fSamples.data(), static_cast<Uint32>(fSamples.size() * sizeof(int16)));
}

void AlertTone::Close() {
  if (fDevice != 0) {
    const Uint32 start = SDL_GetTicks();
    bool queued = false;
    while (SDL_GetQueuedAudioSize(fDevice) > 0 && SDL_GetTicks() - start < kLongestDrainMs) {
      queued = true;
      SDL_Delay(10);
    }
    // The device's own buffer still holds the tone's end.
    if (queued) SDL_Delay(2 * kBufferFrames * 1000 / kRate);
    SDL_CloseAudioDevice(fDevice);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    fDevice = 0;
  }
  fTried = false;
}

}  // namespace standin::sdl
