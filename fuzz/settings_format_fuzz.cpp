// The settings file reader on any text: the file is the user's to edit. The
// reader must never crash, and whatever it accepts must write out and read
// back to the same settings, or a save after a load would change them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <Message.h>

#include "common/settings/settings_format.h"

namespace {

void Fail(const char* what, const std::string& text) {
  std::fprintf(stderr, "%s\n--- text ---\n%s\n", what, text.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  BMessage parsed;
  quorvane::SettingsDamage damage;
  if (!quorvane::ParseSettingsText(text, &parsed, &damage)) {
    if (damage.line < 1 || damage.reason.empty()) Fail("damage without a line or a reason", "");
    return 0;
  }
  std::string written;
  std::string error;
  if (!quorvane::FormatSettingsText(parsed, &written, &error)) {
    Fail(("accepted settings cannot be written: " + error).c_str(), std::string(text));
  }
  BMessage reread;
  if (!quorvane::ParseSettingsText(written, &reread, &damage)) {
    Fail(("written settings do not read back: " + damage.reason).c_str(), written);
  }
  std::string rewritten;
  if (!quorvane::FormatSettingsText(reread, &rewritten, &error) || rewritten != written) {
    Fail("written settings read back to other settings", written + "\n--- then ---\n" + rewritten);
  }
  return 0;
}
