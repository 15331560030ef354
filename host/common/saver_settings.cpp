#include "common/saver_settings.h"

#include <array>
#include <charconv>
#include <cstdio>

#include <TypeConstants.h>

namespace quorvane {

namespace {

const std::string kContrastRange = "give the contrast from 1.00 to 5.00, in hundredths";
const std::string kParticlesRange = "give the number of static particles, a whole number from 0 to 1000";

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A plain decimal "2", "2.5" or "2.50" as a whole number of hundredths. The
// panel cannot hold finer steps, so a third decimal is refused rather than
// rounded away behind the user's back.
bool ParseContrast(std::string_view text, int32_t* hundredths, std::string* error) {
  const std::string shown(text);
  const size_t point = text.find('.');
  std::string_view whole = text.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? "" : text.substr(point + 1);
  if (whole.empty() && !fraction.empty()) whole = "0";
  if (!AllDigits(whole) || (!fraction.empty() && !AllDigits(fraction))) {
    *error = std::string(kPalpowerField) + ": '" + shown + "' is not a number; " + kContrastRange;
    return false;
  }
  if (fraction.size() > 2) {
    *error = std::string(kPalpowerField) + ": " + shown + " has more than two decimals; " +
             kContrastRange;
    return false;
  }
  // Past four digits of whole number it is out of range whatever they are.
  int64_t value = 0;
  if (whole.size() > 4) {
    value = INT64_MAX;
  } else {
    for (char c : whole) value = value * 10 + (c - '0');
    value *= 100;
    if (fraction.size() >= 1) value += (fraction[0] - '0') * 10;
    if (fraction.size() == 2) value += fraction[1] - '0';
  }
  if (value < kMinContrastHundredths || value > kMaxContrastHundredths) {
    *error = std::string(kPalpowerField) + ": " + shown + " is out of range; " + kContrastRange;
    return false;
  }
  *hundredths = static_cast<int32_t>(value);
  return true;
}

bool ParseParticles(std::string_view text, int32_t* count, std::string* error) {
  const std::string shown(text);
  int64_t value = 0;
  const char* end = text.data() + text.size();
  // from_chars takes no sign or spaces: "-5" and " 5" are not counts.
  auto [stop, status] = std::from_chars(text.data(), end, value, 10);
  if (text.empty() || text[0] == '-' || stop != end ||
      (status != std::errc() && status != std::errc::result_out_of_range)) {
    *error = std::string(kParticlesField) + ": '" + shown + "' is not a whole number; " +
             kParticlesRange;
    return false;
  }
  if (status == std::errc::result_out_of_range || value < kFewestParticles || value > kMostParticles) {
    *error = std::string(kParticlesField) + ": " + shown + " is out of range; " + kParticlesRange;
    return false;
  }
  *count = static_cast<int32_t>(value);
  return true;
}

void CopyField(const BMessage& from, const char* name, type_code type, int32 count, BMessage* to) {
  // One name can hold several values; going by index adds them in the same order.
  for (int32 i = 0; i < count; ++i) {
    if (type == B_FLOAT_TYPE) {
      float value = 0;
      if (from.FindFloat(name, i, &value) == B_OK) to->AddFloat(name, value);
    } else if (type == B_INT32_TYPE) {
      int32 value = 0;
      if (from.FindInt32(name, i, &value) == B_OK) to->AddInt32(name, value);
    } else if (type == B_INT8_TYPE) {
      int8 value = 0;
      if (from.FindInt8(name, i, &value) == B_OK) to->AddInt8(name, value);
    }
  }
}

}  // namespace

SaverSettings SettingsFrom(const BMessage& message) {
  SaverSettings settings;
  float power = 0;
  if (message.FindFloat(kPalpowerField, &power) == B_OK) settings.palpower = power;
  int32 count = 0;
  if (message.FindInt32(kParticlesField, &count) == B_OK) settings.particles = count;
  return settings;
}

BMessage WithSettings(const BMessage& stored, const SaverSettings& settings) {
  BMessage merged(stored.what);
  merged.AddFloat(kPalpowerField, settings.palpower);
  merged.AddInt32(kParticlesField, settings.particles);
  char* name = nullptr;
  type_code type = 0;
  int32 count = 0;
  for (int32 i = 0; stored.GetInfo(B_ANY_TYPE, i, &name, &type, &count) == B_OK; ++i) {
    const std::string_view field(name);
    // Skipped whatever its type: a palpower stored as an int32 gives way to the float added above.
    if (field == kPalpowerField || field == kParticlesField) continue;
    CopyField(stored, name, type, count, &merged);
  }
  return merged;
}

bool ApplySetting(std::string_view assignment, SaverSettings* settings, std::string* error) {
  const size_t equals = assignment.find('=');
  const std::string name(assignment.substr(0, equals));
  if (equals == std::string_view::npos) {
    *error = "--set takes NAME=VALUE, such as palpower=2.5 or num_p=400, not '" +
             std::string(assignment) + "'";
    return false;
  }
  const std::string_view value = assignment.substr(equals + 1);
  if (name == kPalpowerField) {
    int32_t hundredths = 0;
    if (!ParseContrast(value, &hundredths, error)) return false;
    // The same float the Contrast slider's invocation stores.
    settings->palpower = static_cast<float>(hundredths / 100.0);
    return true;
  }
  if (name == kParticlesField) return ParseParticles(value, &settings->particles, error);
  *error = "unknown setting '" + name + "': the settings are palpower (the contrast, 1.00 to " +
           "5.00) and num_p (the number of static particles, 0 to 1000)";
  return false;
}

std::string ShowSettings(const SaverSettings& settings) {
  std::array<char, 64> power{};
  // to_chars writes no terminator, so the last byte is held back for one.
  auto written = std::to_chars(power.data(), power.data() + power.size() - 1, settings.palpower);
  *written.ptr = '\0';
  return std::string(kPalpowerField) + "=" + power.data() + "\n" + kParticlesField + "=" +
         std::to_string(settings.particles) + "\n";
}

}  // namespace quorvane
