// What an install of quorvane holds, relative to its prefix: the same for
// `cmake --install` and for the Debian package under /usr.
#ifndef QUORVANE_TESTS_SUPPORT_INSTALLED_TREE_H
#define QUORVANE_TESTS_SUPPORT_INSTALLED_TREE_H

namespace installed_tree {

enum class Kind { kProgram, kFile, kLink };

struct InstalledFile {
  const char* path;
  Kind kind;
  const char* link_target;  // for a link, relative to its folder
};

inline constexpr InstalledFile kFiles[] = {
    {"bin/quorvane", Kind::kProgram, ""},
    {"lib/quorvane/Blur.so", Kind::kFile, ""},
    {"lib/quorvane/libquorvane-platform.so", Kind::kFile, ""},
    {"lib/quorvane/libquorvane-text.so", Kind::kFile, ""},
    {"libexec/quorvane/quorvane-gl-probe", Kind::kProgram, ""},
    {"libexec/xscreensaver/quorvane", Kind::kLink, "../../bin/quorvane"},
    {"share/applications/screensavers/quorvane.desktop", Kind::kFile, ""},
    {"share/doc/quorvane/changelog.gz", Kind::kFile, ""},
    {"share/doc/quorvane/copyright", Kind::kFile, ""},
    {"share/man/man6/quorvane.6.gz", Kind::kFile, ""},
    {"share/metainfo/io.github.quorvane.Quorvane.metainfo.xml", Kind::kFile, ""},
    {"share/quorvane/beos.pcx", Kind::kFile, ""},
    {"share/quorvane/beos2.pcx", Kind::kFile, ""},
    {"share/xscreensaver/config/quorvane.xml", Kind::kFile, ""},
};

}  // namespace installed_tree

#endif  // QUORVANE_TESTS_SUPPORT_INSTALLED_TREE_H
