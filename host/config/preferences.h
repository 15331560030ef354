// `quorvane config` on the desktop: the preferences window from its opening
// to the saving of the settings.
#ifndef QUORVANE_HOST_CONFIG_PREFERENCES_H
#define QUORVANE_HOST_CONFIG_PREFERENCES_H

namespace quorvane {

// Returns the exit status: 0 what was changed on the panel was saved when
// the window closed (nothing, when nothing was), 1 no desktop, no saver, or
// the settings could not be saved, 2 the add-on could not be loaded.
int RunConfigWindow();

}  // namespace quorvane

#endif  // QUORVANE_HOST_CONFIG_PREFERENCES_H
