// The saver's two settings, said once: their names in the settings file and
// for `config --set`, their types, defaults, ranges and precision, and the
// option that overrides each for one run. The settings file, `config`, the
// runs' overrides and the hack's description all go by these.
#ifndef QUORVANE_HOST_COMMON_SETTINGS_SAVER_SETTINGS_H
#define QUORVANE_HOST_COMMON_SETTINGS_SAVER_SETTINGS_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <Message.h>
#include <TypeConstants.h>

// The saver's own defaults and ranges, which the host offers as they are.
#include "settings_facts.h"

namespace quorvane {

struct SettingFacts {
  const char* field;       // in the settings message and file, and for config --set
  type_code type;          // B_FLOAT_TYPE or B_INT32_TYPE
  std::string_view option; // the override of a run, a recording or a benchmark
  std::string_view about;  // what it is, for messages and help texts
  double low;
  double high;
  double fallback;         // the saver's default
  // Digits after the point: the Contrast slider moves in hundredths, so a
  // finer value, which a host's own slider may well write, is rounded to
  // them; 0 for a whole number, where a fraction is refused.
  int decimals;
};

// The contrast is what the panel's slider stores: its hundredths / 100.
inline constexpr SettingFacts kContrast{
    "palpower", B_FLOAT_TYPE, "--palpower", "the contrast", kMinContrast / 100.0,
    kMaxContrast / 100.0, kDefaultPalpower, 2};
inline constexpr SettingFacts kParticleCount{
    "num_p", B_INT32_TYPE, "--particles", "the number of static particles", kMinNumP, kMaxNumP,
    kDefaultNumP, 0};
inline constexpr const SettingFacts* kSettings[] = {&kContrast, &kParticleCount};

inline constexpr const char* kPalpowerField = kContrast.field;
inline constexpr const char* kParticlesField = kParticleCount.field;
// kDefaultPalpower is the saver's own.
inline constexpr int32_t kDefaultParticles = kDefaultNumP;

// The setting's value in the text a person or a host gives: a plain decimal
// within the range, rounded to the setting's decimals, or for a whole-number
// setting a whole number. Nothing otherwise.
std::optional<double> ReadSetting(const SettingFacts& setting, std::string_view text);
// What a value must be, after "give": "the contrast from 1.00 to 5.00",
// "the number of static particles from 0 to 1000, a whole number".
std::string SettingWant(const SettingFacts& setting);
// "1.00 to 5.00", "0 to 1000", as the help texts write the range.
std::string SettingRange(const SettingFacts& setting);
// "rounded to hundredths", "a whole number".
std::string SettingPrecision(const SettingFacts& setting);

// The two settings as read and stored: the contrast is the float the
// panel's slider stores, the count a whole number.
float StoredContrast(double value);
int32_t StoredParticles(double value);

struct SaverSettings {
  float palpower = kDefaultPalpower;
  int32_t particles = kDefaultParticles;
};

// The settings that a run of the saver uses from a message, by the saver's
// own reading of it: the default where a field is missing or of another
// type, and for a contrast that is not a finite number; a count outside its
// range is taken at the nearer end. config --show prints these.
SaverSettings SettingsFrom(const BMessage& message);

// `stored` with the two fields set to `settings`; every other field of it
// is kept as it was.
BMessage WithSettings(const BMessage& stored, const SaverSettings& settings);
// `stored` with those of the two settings that are given set to them; every
// other field, and a setting that is not given, kept as it was.
BMessage WithSettingsChanged(const BMessage& stored, std::optional<float> palpower,
                             std::optional<int32_t> particles);

// What the panel's sliders store for the settings they were set to when the
// user leaves them alone: each slider stores its own reading of its setting
// whenever either of them moves. The contrast in the slider's whole
// hundredths, cut toward zero, inside its range; the count inside its.
SaverSettings AsThePanelStoresThem(const SaverSettings& settings);

// "palpower=2.5" or "num_p=400" applied to *settings. False with *error one
// line that names the setting and what it takes when the name is unknown or
// the value is not one of the setting's.
bool ApplySetting(std::string_view assignment, SaverSettings* settings, std::string* error);

// The lines `config --show` prints: "palpower=2.5\nnum_p=400\n", each value
// in the shortest form that reads back the same.
std::string ShowSettings(const SaverSettings& settings);

}  // namespace quorvane

#endif  // QUORVANE_HOST_COMMON_SETTINGS_SAVER_SETTINGS_H
