// What a new file takes on beside its bytes before it is put at its path
// (temporary_file.h): the owner the rules give it, and from the regular file
// it replaces, that file's permissions, ACL and other extended attributes.
#ifndef QUORVANE_HOST_COMMON_FILES_KEPT_ATTRIBUTES_H
#define QUORVANE_HOST_COMMON_FILES_KEPT_ATTRIBUTES_H

#include <optional>
#include <string>

#include "common/files/output_rules.h"
#include "common/files/path_target.h"

namespace quorvane {

// Gives the new file at fd the owner, when one is given, and then, where
// target is a file it replaces, the permissions and attributes of that
// file. False, with *error naming the target, when the owner or the
// permissions cannot be given; an attribute the file system or the user's
// rights refuse is left out.
bool GiveKeptAttributes(int fd, const PathTarget& target, const std::optional<FileOwner>& owner,
                        std::string* error);

}  // namespace quorvane

#endif  // QUORVANE_HOST_COMMON_FILES_KEPT_ATTRIBUTES_H
