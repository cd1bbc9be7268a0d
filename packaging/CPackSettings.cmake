# `cpack -G DEB` in the build folder makes backgammon_<version>_<arch>.deb from the install rules,
# installed under /usr. Its Depends come from dpkg-shlibdeps on the executables, so they follow
# the libraries really linked; only what is loaded at run time without being linked is named here.
set(CPACK_PACKAGE_NAME backgammon)
set(CPACK_PACKAGE_VENDOR "The backgammon developers")
set(CPACK_PACKAGE_CONTACT "The backgammon developers <backgammon@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D backgammon against a computer opponent")
# CPack puts the summary above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Classic backgammon and the long variant on a 3D board, with saved games, a player profile \
with levels and rewards, ratings from a game server (started inside the game by default), sound \
and music, and the interface in many languages. Also contains backgammon-server, the game server, \
to run one for many players.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# OpenGL and EGL are opened by libepoxy at run time, not linked.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1")
include(CPack)
