// The saver's two settings as the configuration panel offers them: their
// names in the settings file, defaults and ranges, and the text a person
// gives for them on the command line.
#ifndef QUORVANE_HOST_COMMON_SAVER_SETTINGS_H
#define QUORVANE_HOST_COMMON_SAVER_SETTINGS_H

#include <cstdint>
#include <string>
#include <string_view>

#include <Message.h>

namespace quorvane {

inline constexpr const char* kPalpowerField = "palpower";
inline constexpr const char* kParticlesField = "num_p";
inline constexpr float kDefaultPalpower = 1.0f;
inline constexpr int32_t kDefaultParticles = 250;
// The Contrast slider counts hundredths.
inline constexpr int32_t kMinContrastHundredths = 100;
inline constexpr int32_t kMaxContrastHundredths = 500;
inline constexpr int32_t kFewestParticles = 0;
inline constexpr int32_t kMostParticles = 1000;

struct SaverSettings {
  float palpower = kDefaultPalpower;
  int32_t particles = kDefaultParticles;
};

// The settings a message holds, the defaults where a field is missing or of
// another type.
SaverSettings SettingsFrom(const BMessage& message);

// `stored` with the two fields set to `settings`; every other field of it
// is kept as it was.
BMessage WithSettings(const BMessage& stored, const SaverSettings& settings);

// "palpower=2.5" or "num_p=400" applied to *settings. False with *error one
// line that names the field and its range when the name is unknown, the
// value is not a number, or it is outside the panel's range.
bool ApplySetting(std::string_view assignment, SaverSettings* settings, std::string* error);

// The lines `config --show` prints: "palpower=2.5\nnum_p=400\n", each value
// in the shortest form that reads back the same.
std::string ShowSettings(const SaverSettings& settings);

}  // namespace quorvane

#endif  // QUORVANE_HOST_COMMON_SAVER_SETTINGS_H
