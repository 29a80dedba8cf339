# The Debian package, made by `make package` from the same install rules as `cmake --install`,
# so the package and a staged install hold the same files; its build (the `package` preset)
# puts the command and the program's folder where Debian's games have theirs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lobwerk)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Dorvane Softworks <games@dorvane.example>")
set(CPACK_PACKAGE_VENDOR "Dorvane Softworks")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "two-player artillery duel on random hills")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# CPack puts the summary on the first line and indents the rest itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A red and a blue tank stand on randomly generated green hills under a cyan
sky. Two players take turns at one keyboard and mouse: set an angle and a
power, fire, and watch the shell fly under gravity, wrap around the side
edges and dig a crater where it lands. A hit destroys the other tank and
scores a point; scores run on until the game is left.")
# The libraries the program links come from dpkg-shlibdeps. The rest are loaded at run time, so
# no linked library names them: the toolkit's X11 platform plugin, without which the window
# cannot open, and SDL with its mixer, loaded at the first cue, without which the game is
# silent. Their versions are the first that have every function the sound device looks up
# (SDL_TLSCleanup came with SDL 2.0.16; the mixer's are all in 2.0.4).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qt6-qpa-plugins, libsdl2-2.0-0 (>= 2.0.16), libsdl2-mixer-2.0-0 (>= 2.0.4)")
# The debug information stays in the build tree; the package carries a stripped program.
set(CPACK_STRIP_FILES ON)
include(CPack)
