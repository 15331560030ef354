# `cpack -G DEB` in the build folder makes quorvane_<version>_<arch>.deb: the
# install of cmake/Install.cmake under /usr, its binaries stripped, and its
# dependencies read from the libraries the binaries link (dpkg-shlibdeps, from
# dpkg-dev). The libraries in /usr/lib/quorvane are the package's own.
# The package holds what the install holds, which the program's target builds
# (`cmake --build BUILD --target quorvane`); cpack and `make install` need not
# build the tests first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(QUORVANE_PACKAGE_MAINTAINER
    "Quorvane project contributors <quorvane@users.noreply.github.com>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VENDOR "the Quorvane project contributors")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${QUORVANE_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Blur screen saver: glowing particles and falling sparks")
# Debian shows the long description as it is: lines of at most 80 columns.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Quorvane is a full-screen screen saver: white particles that fly, bounce\n"
  "and hop along the floor and now and then form figures, bursts of sparks\n"
  "that fall under gravity, and a blur over the whole frame every frame, so\n"
  "that everything leaves glowing trails.\n"
  "\n"
  "It runs on its own, on the whole screen or in a window, as an XScreenSaver\n"
  "hack and in mate-screensaver. Its preferences window sets the contrast and\n"
  "the number of particles, and it records the effect to an animated GIF, a\n"
  "PNG or raw video frames.")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QUORVANE_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/quorvane/quorvane")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CPACK_PACKAGING_INSTALL_PREFIX}/lib/quorvane)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver | mate-screensaver")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
