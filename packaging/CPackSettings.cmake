# `cpack -G DEB` in the build folder makes three packages from the install rules' components,
# installed under /usr: backgammon (the game), backgammon-data (its arch-independent data) and
# backgammon-server. The fonts' component is left out: the game reads fonts-dejavu-core's copy.
# Depends of the executables come from dpkg-shlibdeps, so they follow the libraries really
# linked; only what is loaded at run time without being linked is named here.
set(CPACK_PACKAGE_NAME backgammon)
set(CPACK_PACKAGE_VENDOR "Backgammon developers")
set(CPACK_PACKAGE_CONTACT "${BG_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://backgammon.example.org/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game data server)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
if(BG_PACKAGE_REVISION)
    set(CPACK_DEBIAN_PACKAGE_RELEASE ${BG_PACKAGE_REVISION})
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME backgammon)
set(CPACK_DEBIAN_GAME_PACKAGE_SHLIBDEPS ON)
# OpenGL and EGL are opened by libepoxy at run time, not linked.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS
    "backgammon-data (= ${BG_DEB_VERSION}), fonts-dejavu-core, libgl1, libegl1")
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS backgammon-server)
set(CPACK_DEBIAN_GAME_DESCRIPTION "3D backgammon against a computer opponent
Classic backgammon and the long variant (all checkers start on one head point
and nothing is hit) on a 3D board with thrown dice, against a computer
opponent.
.
Unfinished matches resume where they were left. A player profile keeps levels,
keys and a chest of rewards (checker sets and avatars), and ratings and best
results come from a game server, which the game starts inside its own process
unless told to use another one. The game has sound and music, and its
interface speaks many languages.")

set(CPACK_DEBIAN_DATA_PACKAGE_NAME backgammon-data)
set(CPACK_DEBIAN_DATA_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_DATA_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_DATA_DESCRIPTION "data of the 3D backgammon game
The data the backgammon game reads at run time, the same on every
architecture: the databases of game content and interface texts in all its
languages, the pictures of avatars and checker sets, the sounds and music,
and the game's icon.")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME backgammon-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_SERVER_DESCRIPTION "game server of the 3D backgammon game
The server that registers the players of the backgammon game, keeps their
profiles and wins in an SQLite or PostgreSQL database, and ranks them by
points over the day, week, month and in total. Games reach it over HTTP.
.
The game carries the same server inside its own process; this package is for
serving many players from one machine. It ships a confined systemd unit,
disabled until an administrator enables it.")
# The unit is shipped disabled, so installing asks systemd only to read it again.
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/server-scripts/postinst
    ${PROJECT_SOURCE_DIR}/packaging/server-scripts/postrm)
include(CPack)
