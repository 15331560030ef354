#include "common/settings/user_settings.h"

#include <string>

#include "common/process/report.h"
#include "common/settings/saver_settings.h"
#include "common/settings/settings_file.h"

namespace quorvane {

BMessage OverriddenSettings(const BMessage& stored, std::optional<float> palpower,
                            std::optional<int32_t> particles) {
  SaverSettings settings = SettingsFrom(stored);
  if (palpower) settings.palpower = *palpower;
  if (particles) settings.particles = *particles;
  // Only the two fields the saver reads travel.
  return WithSettings(BMessage(), settings);
}

UserSettings LoadUserSettings(std::string_view withoutAFolder, SettingsAccess access) {
  const bool readOnly = access == SettingsAccess::kReadOnly;
  UserSettings settings;
  std::string error;
  settings.path =
      SettingsFilePath(readOnly ? FolderUse::kOnlyName : FolderUse::kMakeIfMissing, &error);
  if (settings.path.empty()) {
    Say(error + std::string(withoutAFolder));
    return settings;
  }
  const LoadResult result =
      LoadSettingsFile(settings.path, &settings.message,
                       readOnly ? DamagedFile::kLeave : DamagedFile::kMoveAside);
  if (result.unreadable) {
    Say(result.problem + (access == SettingsAccess::kWrites ? std::string(withoutAFolder)
                                                            : "; using the default settings"));
  } else if (!result.problem.empty()) {
    Say(result.problem);
  }
  settings.fileThere = result.fileThere;
  settings.writable = !result.unreadable;
  return settings;
}

}  // namespace quorvane
