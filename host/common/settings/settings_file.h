// Where the saver's settings live on disk, and how a run reads and first
// writes them.
#ifndef QUORVANE_HOST_COMMON_SETTINGS_SETTINGS_FILE_H
#define QUORVANE_HOST_COMMON_SETTINGS_SETTINGS_FILE_H

#include <string>

#include <Message.h>

#include "common/settings/user_folder.h"

namespace quorvane {

// <user settings folder>/Quorvane/Blur.settings; empty with *error when the
// settings folder cannot be found (or, to be used, made).
std::string SettingsFilePath(FolderUse use, std::string* error);

struct LoadResult {
  // Whether a file still lies at the path after loading. A damaged file that
  // was moved aside no longer does.
  bool fileThere = false;
  // One line for the user when the file was damaged; for one that could not
  // be looked at or read, the system's reason alone ("cannot read P:
  // Permission denied"), which the command finishes with what it does then.
  // Empty else.
  std::string problem;
  // A file lies there that could not be looked at or read (another owner's,
  // a disk that fails): no damage, so it is left as it is, and nothing may
  // take its place.
  bool unreadable = false;
};

// What loading does with a damaged file. A command that may write the
// settings moves it aside first, so that its save loses nothing; a command
// that only reads leaves it where it is.
enum class DamagedFile { kMoveAside, kLeave };

// Fills *into from the file. A missing file leaves *into empty (the saver's
// defaults); so does a damaged one, which is moved aside to
// "<path>.damaged" (or the first numbered name after it that is free) so
// that nothing is lost, or left as it is when asked; and so does one that
// cannot be read, which is always left as it is.
LoadResult LoadSettingsFile(const std::string& path, BMessage* into,
                            DamagedFile damaged = DamagedFile::kMoveAside);

// Writes the message to path atomically, making the folder first if needed.
// A file kept as a link (into a dotfiles folder) is replaced where the link
// points, and the link stays. The settings file is only ever a plain file:
// a named pipe, a device or a socket at the path is refused, never opened.
bool SaveSettingsFile(const std::string& path, const BMessage& settings, std::string* error);

}  // namespace quorvane

#endif  // QUORVANE_HOST_COMMON_SETTINGS_SETTINGS_FILE_H
