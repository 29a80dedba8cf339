# Debian's own compiler and linker flags, the ones its packages are built with: optimisation and
# debug information, a stack protector, fortified C library calls, a read-only GOT bound at start
# (full RELRO) and a position-independent program. hardening=+all asks for every hardening
# feature, bindnow included, which the defaults leave out. Run from the source folder, so that
# the file paths it maps away are ours.
find_program(LOBWERK_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${LOBWERK_DPKG_BUILDFLAGS} --get ${kind}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    OUTPUT_VARIABLE flags
    OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(LOBWERK_DEB_${kind} UNIX_COMMAND "${flags}")
  message(STATUS "Debian ${kind}: ${flags}")
endforeach()
# CMake reads no CPPFLAGS of its own; the preprocessor's go with the compiler's.
add_compile_options(${LOBWERK_DEB_CPPFLAGS} ${LOBWERK_DEB_CXXFLAGS})
add_link_options(${LOBWERK_DEB_LDFLAGS})
