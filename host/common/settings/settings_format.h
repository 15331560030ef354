// The text form of a settings message: one field a line, "name type value",
// with the types float, int32 and int8, and '#' comment lines.
#ifndef QUORVANE_HOST_COMMON_SETTINGS_SETTINGS_FORMAT_H
#define QUORVANE_HOST_COMMON_SETTINGS_SETTINGS_FORMAT_H

#include <string>
#include <string_view>

#include <Message.h>

namespace quorvane {

struct SettingsDamage {
  int line = 0;  // 1-based
  std::string reason;
};

// Adds the fields of text to *into in file order. On the first damaged line
// it stops and returns false with *damage set; *into then holds a part only
// and should be dropped.
bool ParseSettingsText(std::string_view text, BMessage* into, SettingsDamage* damage);

// The text for every field of message; floats are written so that they read
// back to the same bits. False, with *error set, for a field that the text
// form cannot hold (another type, or a name it could not read back).
bool FormatSettingsText(const BMessage& message, std::string* out, std::string* error);

}  // namespace quorvane

#endif  // QUORVANE_HOST_COMMON_SETTINGS_SETTINGS_FORMAT_H
