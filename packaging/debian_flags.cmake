# Debian's build flags, as dpkg-buildflags gives them with all hardening on:
# fortified string and memory functions (_FORTIFY_SOURCE), the stack
# protector, format checks, and relocations made read-only and bound at load
# (relro, bindnow). Every program of the package is built with them, as
# Debian builds its own; the build type keeps its own optimisation and debug
# flags. Not in sanitizer, fuzz, web or unoptimised builds, where
# fortification does not apply.
# VOREL_HARDENED tells the package test whether to expect them.
set(VOREL_HARDENED OFF)
option(VOREL_DEBIAN_FLAGS "Build with dpkg-buildflags' hardening flags where dpkg-buildflags is found" ON)
find_program(VOREL_DPKG_BUILDFLAGS dpkg-buildflags)
if(VOREL_DEBIAN_FLAGS AND VOREL_DPKG_BUILDFLAGS AND NOT EMSCRIPTEN AND NOT VOREL_SANITIZE AND NOT VOREL_FUZZ
   AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(VOREL_HARDENED ON)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${VOREL_DPKG_BUILDFLAGS} --get ${kind}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-O|^-g$|^-ffile-prefix-map=")
    if(kind STREQUAL "LDFLAGS")
      add_link_options(${flags})
    else()
      add_compile_options(${flags})
    endif()
  endforeach()
endif()
