# The screen-saver module itself: saver/, effect/, display/, keyboard/, util/.
# The sources include only the platform's own headers, so they are compiled
# once and linked twice: into a static library for the tests, and into the
# add-on that the host loads, which exports nothing but its two names.
set(QUORVANE_SYSTEM_DIRS saver effect display keyboard util)
set(QUORVANE_SYSTEM_SOURCES)
foreach(dir ${QUORVANE_SYSTEM_DIRS})
  file(GLOB dir_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  list(APPEND QUORVANE_SYSTEM_SOURCES ${dir_sources})
endforeach()

add_library(quorvane_system_objects OBJECT ${QUORVANE_SYSTEM_SOURCES})
set_target_properties(quorvane_system_objects PROPERTIES
  POSITION_INDEPENDENT_CODE ON
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON)
target_include_directories(quorvane_system_objects PUBLIC
  ${CMAKE_SOURCE_DIR}/saver ${CMAKE_SOURCE_DIR}/effect ${CMAKE_SOURCE_DIR}/display
  ${CMAKE_SOURCE_DIR}/keyboard ${CMAKE_SOURCE_DIR}/util)
target_link_libraries(quorvane_system_objects PUBLIC quorvane_platform)

add_library(quorvane_system STATIC $<TARGET_OBJECTS:quorvane_system_objects>)
target_link_libraries(quorvane_system PUBLIC quorvane_system_objects)

add_library(quorvane_blur MODULE $<TARGET_OBJECTS:quorvane_system_objects>)
target_link_libraries(quorvane_blur PRIVATE quorvane_platform)
set_target_properties(quorvane_blur PROPERTIES
  PREFIX "" OUTPUT_NAME "Blur" SUFFIX ".so"
  LIBRARY_OUTPUT_DIRECTORY ${QUORVANE_ADDON_DIR}
  INSTALL_RPATH "$ORIGIN" BUILD_WITH_INSTALL_RPATH ON)
target_link_options(quorvane_blur PRIVATE -Wl,--no-undefined
  -Wl,--version-script=${CMAKE_SOURCE_DIR}/cmake/addon.map)
set_property(TARGET quorvane_blur APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/addon.map)
