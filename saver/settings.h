// Reading the two settings from the host's settings message.
#ifndef QUORVANE_SAVER_SETTINGS_H
#define QUORVANE_SAVER_SETTINGS_H

class BMessage;

// Overwrites palpower and num_p from the message, or with their defaults
// where a field is missing, of another type, or unusable.
void LoadSettings(const BMessage* settings);

#endif  // QUORVANE_SAVER_SETTINGS_H
