# -DQUORVANE_SANITIZE=address,undefined (or thread, or any list the compiler
# takes) builds everything with those sanitizers: the platform library, the
# add-on, the host and the tests. A report stops the program at once, so a
# finding fails the test that hit it instead of scrolling past.
set(QUORVANE_SANITIZE "" CACHE STRING
    "Sanitizers to build with, as -fsanitize takes them (address,undefined or thread)")

if(QUORVANE_SANITIZE)
  if(QUORVANE_SANITIZE MATCHES "thread" AND QUORVANE_SANITIZE MATCHES "address")
    message(FATAL_ERROR "QUORVANE_SANITIZE: thread cannot be combined with address")
  endif()
  set(flags -fsanitize=${QUORVANE_SANITIZE} -fno-omit-frame-pointer)
  if(QUORVANE_SANITIZE MATCHES "undefined")
    # UBSan only reports and carries on unless told otherwise.
    list(APPEND flags -fno-sanitize-recover=all)
  endif()
  add_compile_options(${flags})
  add_link_options(-fsanitize=${QUORVANE_SANITIZE})
  message(STATUS "Quorvane: building with -fsanitize=${QUORVANE_SANITIZE}")
endif()
