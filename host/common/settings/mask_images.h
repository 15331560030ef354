// The two mask images that three of the saver's figures draw from. They live
// in the user's settings folder, where users may put pictures of their own;
// the host puts the shipped ones there only where none is.
#ifndef QUORVANE_HOST_COMMON_SETTINGS_MASK_IMAGES_H
#define QUORVANE_HOST_COMMON_SETTINGS_MASK_IMAGES_H

#include <string>

namespace quorvane {

// <settings folder>/QuorvaneBitmaps, or empty with *error.
std::string MaskImageFolder(std::string* error);

// The shipped images: <prefix>/share/quorvane, or empty with *error.
std::string ShippedImageFolder(std::string* error);

// Copies beos.pcx and beos2.pcx from `from` into `to` (made if missing) where
// `to` has no entry of that name; never replaces anything. Problems are told
// on standard error; the run goes on without the image.
void InstallMissingMaskImages(const std::string& from, const std::string& to);

// Puts the shipped images in place for this user where they are missing;
// tells on standard error when it cannot.
void ProvideShippedMaskImages();

}  // namespace quorvane

#endif  // QUORVANE_HOST_COMMON_SETTINGS_MASK_IMAGES_H
