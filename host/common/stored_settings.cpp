#include "common/stored_settings.h"

#include <string>

#include "common/mask_images.h"
#include "common/report.h"
#include "common/settings_file.h"

namespace quorvane {

namespace {

constexpr const char* kPalpower = "palpower";
constexpr const char* kParticles = "num_p";

}  // namespace

BMessage OverriddenSettings(const BMessage& stored, std::optional<float> palpower,
                            std::optional<int32_t> particles) {
  // Only the two fields the saver reads travel; a field stored under another
  // type stays out, so the saver takes its default just as it would.
  BMessage settings;
  float storedPalpower = 0;
  if (palpower) {
    settings.AddFloat(kPalpower, *palpower);
  } else if (stored.FindFloat(kPalpower, &storedPalpower) == B_OK) {
    settings.AddFloat(kPalpower, storedPalpower);
  }
  int32 storedParticles = 0;
  if (particles) {
    settings.AddInt32(kParticles, *particles);
  } else if (stored.FindInt32(kParticles, &storedParticles) == B_OK) {
    settings.AddInt32(kParticles, storedParticles);
  }
  return settings;
}

BMessage RecordingSettings(std::optional<float> palpower, std::optional<int32_t> particles) {
  BMessage stored;
  std::string error;
  const std::string path = SettingsFilePath(&error);
  if (path.empty()) {
    Say(error + "; recording with the default settings");
  } else {
    LoadResult result = LoadSettingsFile(path, &stored);
    if (!result.problem.empty()) Say(result.problem);
  }
  return OverriddenSettings(stored, palpower, particles);
}


}  // namespace quorvane
