# The installed tree, and the build tree laid out the same way (bin/, lib/,
# libexec/ and share/ under the build folder), so that the program runs from
# either with nothing set:
#
#   bin/quorvane                          the program; its run path is
#                                         $ORIGIN/../lib/quorvane
#   lib/quorvane/libquorvane-platform.so  the program's private libraries: the
#   lib/quorvane/Blur.so                  platform stand-in and the saver add-on
#   lib/quorvane/libquorvane-text.so      the views' text, loaded when a view
#                                         first needs it
#   libexec/quorvane/quorvane-gl-probe    asks, in a process of its own, whether
#                                         the display's GL is emulated: a
#                                         program, so in libexec, found from
#                                         the platform library's place
#   libexec/xscreensaver/quorvane         the hack where Debian's XScreenSaver
#                                         looks for hacks: a link to
#                                         ../../bin/quorvane
#   share/quorvane/                       the shipped pictures
#   share/xscreensaver/config/quorvane.xml          XScreenSaver's description
#   share/applications/screensavers/quorvane.desktop  mate-screensaver's entry
#   share/metainfo/io.github.quorvane.Quorvane.metainfo.xml
#   share/man/man6/quorvane.6.gz           section 6, with the other screen savers
#   share/doc/quorvane/copyright, changelog.gz
#
# The program finds its add-on and pictures from its own real path, which the
# kernel gives with every link resolved, and the dynamic loader resolves
# $ORIGIN the same way: run through the libexec link, it is bin/quorvane. The
# plain "lib" is deliberate: the host's own lookup is ../lib, on every prefix.
find_program(QUORVANE_GZIP gzip REQUIRED)

# The install holds what the program's target builds (`cmake --build BUILD
# --target quorvane`): `cmake --install` need not build the tests first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(QUORVANE_SHARE_DIR ${CMAKE_BINARY_DIR}/share)
set(QUORVANE_HACK_LINK ${CMAKE_BINARY_DIR}/libexec/xscreensaver/quorvane)
set(QUORVANE_DESKTOP_ENTRY ${QUORVANE_SHARE_DIR}/applications/screensavers/quorvane.desktop)
set(QUORVANE_METAINFO ${QUORVANE_SHARE_DIR}/metainfo/io.github.quorvane.Quorvane.metainfo.xml)
set(QUORVANE_MANUAL_PAGE ${QUORVANE_SHARE_DIR}/man/man6/quorvane.6.gz)
set(QUORVANE_DOC_DIR ${QUORVANE_SHARE_DIR}/doc/quorvane)

configure_file(${CMAKE_SOURCE_DIR}/data/quorvane.desktop ${QUORVANE_DESKTOP_ENTRY} COPYONLY)
configure_file(${CMAKE_SOURCE_DIR}/data/io.github.quorvane.Quorvane.metainfo.xml
               ${QUORVANE_METAINFO} COPYONLY)
configure_file(${CMAKE_SOURCE_DIR}/debian/copyright ${QUORVANE_DOC_DIR}/copyright COPYONLY)

# gzip -9n, as Debian wants them: the best compression, and no name or time
# in the header, so the same source gives the same bytes.
function(quorvane_gzipped source target)
  get_filename_component(folder ${target} DIRECTORY)
  string(REGEX REPLACE "\\.gz$" "" plain ${target})
  add_custom_command(
    OUTPUT ${target}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${plain}
    COMMAND ${QUORVANE_GZIP} -9nf ${plain}
    DEPENDS ${source}
    VERBATIM)
endfunction()
quorvane_gzipped(${CMAKE_SOURCE_DIR}/docs/quorvane.6 ${QUORVANE_MANUAL_PAGE})
quorvane_gzipped(${CMAKE_SOURCE_DIR}/debian/changelog ${QUORVANE_DOC_DIR}/changelog.gz)

add_custom_command(
  OUTPUT ${QUORVANE_HACK_LINK}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/libexec/xscreensaver
  COMMAND ${CMAKE_COMMAND} -E create_symlink ../../bin/quorvane ${QUORVANE_HACK_LINK}
  VERBATIM)

# What an install holds beyond the program and its libraries; built with
# them (`--target quorvane` builds this too).
add_custom_target(quorvane_installed_files ALL
  DEPENDS ${QUORVANE_HACK_LINK} ${QUORVANE_MANUAL_PAGE} ${QUORVANE_DOC_DIR}/changelog.gz)
add_dependencies(quorvane quorvane_installed_files quorvane_hack_description)

install(TARGETS quorvane RUNTIME DESTINATION bin)
install(TARGETS quorvane_platform quorvane_blur LIBRARY DESTINATION lib/quorvane
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
if(TARGET quorvane-gl-probe)
  install(TARGETS quorvane-gl-probe RUNTIME DESTINATION libexec/quorvane)
  install(TARGETS quorvane_text LIBRARY DESTINATION lib/quorvane
          PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  add_dependencies(quorvane quorvane-gl-probe quorvane_text)
endif()
install(FILES ${QUORVANE_HACK_LINK} DESTINATION libexec/xscreensaver)
install(FILES ${CMAKE_SOURCE_DIR}/data/beos.pcx ${CMAKE_SOURCE_DIR}/data/beos2.pcx
        DESTINATION share/quorvane)
install(FILES ${QUORVANE_MANUAL_PAGE} DESTINATION share/man/man6)
# XScreenSaver's settings dialog reads a hack's options from its own folder
# only, /usr/share/xscreensaver/config: with another prefix the file lands
# where the dialog does not look.
install(FILES ${QUORVANE_HACK_DESCRIPTION} DESTINATION share/xscreensaver/config)
install(FILES ${QUORVANE_DESKTOP_ENTRY} DESTINATION share/applications/screensavers)
install(FILES ${QUORVANE_METAINFO} DESTINATION share/metainfo)
install(FILES ${QUORVANE_DOC_DIR}/copyright ${QUORVANE_DOC_DIR}/changelog.gz
        DESTINATION share/doc/quorvane)
