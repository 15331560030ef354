#include "common/settings/saver_settings.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "common/settings/numbers.h"

namespace quorvane {

namespace {

void CopyField(const BMessage& from, const char* name, type_code type, int32 count, BMessage* to) {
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

std::string Shown(const SettingFacts& setting, double value) {
  return FixedText(value, setting.decimals);
}

// "the contrast (palpower, 1.00 to 5.00)", for the list of known settings.
std::string Described(const SettingFacts& setting) {
  return std::string(setting.field) + " (" + std::string(setting.about) + ", " +
         SettingRange(setting) + ")";
}

}  // namespace

std::optional<double> ReadSetting(const SettingFacts& setting, std::string_view text) {
  // The range holds for the value as given: 5.004 is past the top, not 5.
  const std::optional<double> given = DecimalNumber(text, setting.decimals == 0 ? 0 : kAnyDecimals);
  if (!given || *given < setting.low || *given > setting.high) return std::nullopt;
  return setting.decimals == 0 ? given : RoundedDecimal(text, setting.decimals);
}

std::string SettingRange(const SettingFacts& setting) {
  return Shown(setting, setting.low) + " to " + Shown(setting, setting.high);
}

std::string SettingPrecision(const SettingFacts& setting) {
  constexpr const char* kSteps[] = {"", "tenths", "hundredths", "thousandths"};
  if (setting.decimals == 0) return "a whole number";
  if (setting.decimals < 0 || setting.decimals > 3) return "as given";
  return std::string("rounded to ") + kSteps[setting.decimals];
}

std::string SettingWant(const SettingFacts& setting) {
  const std::string want = std::string(setting.about) + " from " + SettingRange(setting);
  return setting.decimals == 0 ? want + ", " + SettingPrecision(setting) : want;
}

float StoredContrast(double value) {
  // The same float the Contrast slider's invocation stores: hundredths / 100.
  return static_cast<float>(std::round(value * 100) / 100.0);
}

int32_t StoredParticles(double value) { return static_cast<int32_t>(value); }

SaverSettings SettingsFrom(const BMessage& message) {
  SaverSettings settings;
  float power = 0;
  // Any finite contrast is the saver's to use, even outside the panel's
  // range: a hand-written 7 makes a harsher palette, not the default one.
  if (message.FindFloat(kPalpowerField, &power) == B_OK && std::isfinite(power)) {
    settings.palpower = power;
  }
  int32 count = 0;
  if (message.FindInt32(kParticlesField, &count) == B_OK) {
    settings.particles = std::clamp(count, kMinNumP, kMaxNumP);
  }
  return settings;
}

SaverSettings AsThePanelStoresThem(const SaverSettings& settings) {
  SaverSettings stored;
  // The slider stands at the hundredths cut toward zero, inside its range
  // (a contrast that is no number at its low end), and stores hundredths /
  // 100 as a float.
  const double hundredths = std::trunc(static_cast<double>(settings.palpower) * 100.0);
  const double standing = hundredths > kMinContrast
                              ? std::min(hundredths, static_cast<double>(kMaxContrast))
                              : static_cast<double>(kMinContrast);
  stored.palpower = static_cast<float>(static_cast<int32_t>(standing) / 100.0);
  stored.particles = std::clamp(settings.particles, kMinNumP, kMaxNumP);
  return stored;
}

BMessage WithSettingsChanged(const BMessage& stored, std::optional<float> palpower,
                             std::optional<int32_t> particles) {
  BMessage merged(stored.what);
  // The fields of `stored` that `wanted` names, copied as they are.
  const auto copy = [&stored, &merged](auto wanted) {
    char* name = nullptr;
    type_code type = 0;
    int32 count = 0;
    for (int32 i = 0; stored.GetInfo(B_ANY_TYPE, i, &name, &type, &count) == B_OK; ++i) {
      if (wanted(std::string_view(name))) CopyField(stored, name, type, count, &merged);
    }
  };
  // The two settings first, where the file has always had them.
  if (palpower) {
    merged.AddFloat(kPalpowerField, *palpower);
  } else {
    copy([](std::string_view field) { return field == kPalpowerField; });
  }
  if (particles) {
    merged.AddInt32(kParticlesField, *particles);
  } else {
    copy([](std::string_view field) { return field == kParticlesField; });
  }
  copy([](std::string_view field) { return field != kPalpowerField && field != kParticlesField; });
  return merged;
}

BMessage WithSettings(const BMessage& stored, const SaverSettings& settings) {
  return WithSettingsChanged(stored, settings.palpower, settings.particles);
}

bool ApplySetting(std::string_view assignment, SaverSettings* settings, std::string* error) {
  const size_t equals = assignment.find('=');
  const std::string name(assignment.substr(0, equals));
  if (equals == std::string_view::npos) {
    *error = InvalidValue(assignment, "--set", "NAME=VALUE, such as palpower=2.5 or num_p=400");
    return false;
  }
  const std::string_view text = assignment.substr(equals + 1);
  for (const SettingFacts* setting : kSettings) {
    if (name != setting->field) continue;
    const std::optional<double> value = ReadSetting(*setting, text);
    if (!value) {
      *error = InvalidValue(text, setting->field, SettingWant(*setting));
      return false;
    }
    if (setting == &kContrast) {
      settings->palpower = StoredContrast(*value);
    } else {
      settings->particles = StoredParticles(*value);
    }
    return true;
  }
  *error = "unknown setting '" + name + "': the settings are " + Described(kContrast) + " and " +
           Described(kParticleCount);
  return false;
}

std::string ShowSettings(const SaverSettings& settings) {
  std::array<char, 64> power{};
  auto written = std::to_chars(power.data(), power.data() + power.size() - 1, settings.palpower);
  *written.ptr = '\0';
  return std::string(kPalpowerField) + "=" + power.data() + "\n" + kParticlesField + "=" +
         std::to_string(settings.particles) + "\n";
}

}  // namespace quorvane
