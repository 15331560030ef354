# `cmake --install BUILD --prefix P` lays out the same tree the build has:
# the program in P/bin finds its platform library and add-on through
# $ORIGIN-relative run paths, and the host looks for the add-on in
# P/lib/quorvane and for the shipped pictures in P/share/quorvane. The plain
# "lib" is deliberate: the host's own lookup is ../lib, on every prefix.
install(TARGETS quorvane RUNTIME DESTINATION bin)
install(TARGETS quorvane_platform LIBRARY DESTINATION lib)
install(TARGETS quorvane_blur LIBRARY DESTINATION lib/quorvane)
install(FILES ${CMAKE_SOURCE_DIR}/data/beos.pcx ${CMAKE_SOURCE_DIR}/data/beos2.pcx
        DESTINATION share/quorvane)
install(FILES ${CMAKE_SOURCE_DIR}/docs/quorvane.1 DESTINATION share/man/man1)
# XScreenSaver's settings dialog reads a hack's options from here (with the
# prefix /usr, its own folder).
install(FILES ${QUORVANE_HACK_DESCRIPTION} DESTINATION share/xscreensaver/config)
