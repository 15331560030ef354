#include "common/user_settings.h"

#include <string>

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

UserSettings LoadUserSettings(std::string_view withoutAFolder) {
  UserSettings settings;
  std::string error;
  settings.path = SettingsFilePath(&error);
  if (settings.path.empty()) {
    Say(error + std::string(withoutAFolder));
    return settings;
  }
  const LoadResult result = LoadSettingsFile(settings.path, &settings.message);
  if (!result.problem.empty()) Say(result.problem);
  settings.fileThere = result.fileThere;
  return settings;
}

}  // namespace quorvane
