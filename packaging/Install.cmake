# What `cmake --install` puts where (the folders are set in InstallDirs.cmake), and the
# Debian package `cpack -G DEB` makes of it. Two components: "game", the default, is what
# a player gets; "tools" (the level and asset tools) only with `--component tools`.

set(ZM_APP_ID "com.quorvane.zindlemark")
set(ZM_HOMEPAGE_URL "https://quorvane.com/zindlemark" CACHE STRING "The game's web page (package, AppStream)")
set(ZM_SCREENSHOT_URL "${ZM_HOMEPAGE_URL}/screenshots" CACHE STRING
  "Where the pictures of packaging/screenshots.script are published (AppStream)")
set(ZM_PACKAGE_MAINTAINER "Zindlemark developers <games@quorvane.com>" CACHE STRING
  "Maintainer of the Debian package (name <address>)")

# "2026-12-24" -> "Thu, 24 Dec 2026 00:00:00 +0000", the date form of a Debian changelog.
function(zm_rfc2822_date iso out)
  if(NOT iso MATCHES "^([0-9][0-9][0-9][0-9])-([01][0-9])-([0-3][0-9])$")
    message(FATAL_ERROR "ZM_RELEASE_DATE must be YYYY-MM-DD, not '${iso}'")
  endif()
  math(EXPR y "${CMAKE_MATCH_1}")
  math(EXPR m "${CMAKE_MATCH_2}")
  math(EXPR d "${CMAKE_MATCH_3}")
  # Sakamoto's day of the week: 0 is Sunday.
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR i "${m} - 1")
  list(GET offsets ${i} t)
  if(m LESS 3)
    math(EXPR y "${y} - 1")
  endif()
  math(EXPR w "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${t} + ${d}) % 7")
  set(days Sun Mon Tue Wed Thu Fri Sat)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET days ${w} day)
  list(GET months ${i} month)
  set(${out} "${day}, ${CMAKE_MATCH_3} ${month} ${CMAKE_MATCH_1} 00:00:00 +0000" PARENT_SCOPE)
endfunction()
zm_rfc2822_date("${ZM_RELEASE_DATE}" ZM_RELEASE_DATE_RFC2822)

# --- the game -----------------------------------------------------------------------------

install(TARGETS zindlemark RUNTIME DESTINATION "${ZM_INSTALL_PROGRAM_DIR}" COMPONENT game)
install(TARGETS zm_native LIBRARY DESTINATION "${ZM_INSTALL_LIBRARY_DIR}" NAMELINK_SKIP COMPONENT game)
# The window's module; the program finds it from its own place (apps/desktop/WindowModule.cpp).
install(TARGETS zindlemark-window LIBRARY DESTINATION "${ZM_INSTALL_MODULE_DIR}" COMPONENT game)
# The program finds the library beside it wherever the prefix is, moved or not.
file(RELATIVE_PATH _zm_library_from_program "/${ZM_INSTALL_PROGRAM_DIR}" "/${ZM_INSTALL_LIBRARY_DIR}")
set_target_properties(zindlemark PROPERTIES INSTALL_RPATH "$ORIGIN/${_zm_library_from_program}")

# Everything the game reads, in one folder: the generated assets (without the generator's
# stamp and the desktop icons, which go to the icon theme) and both level files.
install(DIRECTORY "${ZM_ASSET_DIR}/" DESTINATION "${ZM_INSTALL_ASSET_DIR}" COMPONENT game
  PATTERN ".assetgen.stamp" EXCLUDE
  PATTERN "icons" EXCLUDE)
install(FILES "${ZM_DATA_DIR}/LevelOfClassic.plist" "${ZM_DATA_DIR}/LevelOfGuanKaList.plist"
  DESTINATION "${ZM_INSTALL_ASSET_DIR}" COMPONENT game)
install(DIRECTORY "${ZM_ASSET_DIR}/icons/" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons" COMPONENT game)

# The menu entry, the software centre's page, the manual and the package's documents.
set(_zm_out "${CMAKE_BINARY_DIR}/packaging")
configure_file("${CMAKE_CURRENT_LIST_DIR}/${ZM_APP_ID}.metainfo.xml.in" "${_zm_out}/${ZM_APP_ID}.metainfo.xml" @ONLY)
configure_file("${CMAKE_CURRENT_LIST_DIR}/zindlemark.6.in" "${_zm_out}/zindlemark.6" @ONLY)
configure_file("${CMAKE_CURRENT_LIST_DIR}/changelog.in" "${_zm_out}/changelog" @ONLY)
# Debian keeps manual pages and changelogs compressed; -n leaves out the name and time so
# that two builds give the same bytes.
find_program(ZM_GZIP gzip REQUIRED)
add_custom_command(
  OUTPUT "${_zm_out}/zindlemark.6.gz" "${_zm_out}/changelog.gz"
  COMMAND "${ZM_GZIP}" -9nkf "${_zm_out}/zindlemark.6" "${_zm_out}/changelog"
  DEPENDS "${_zm_out}/zindlemark.6" "${_zm_out}/changelog"
  COMMENT "Compressing the manual page and the changelog"
  VERBATIM)
add_custom_target(zm_install_documents ALL DEPENDS "${_zm_out}/zindlemark.6.gz" "${_zm_out}/changelog.gz")

install(FILES "${CMAKE_CURRENT_LIST_DIR}/${ZM_APP_ID}.desktop"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/applications" COMPONENT game)
install(FILES "${_zm_out}/${ZM_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo" COMPONENT game)
install(FILES "${_zm_out}/zindlemark.6.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6" COMPONENT game)
install(FILES "${CMAKE_CURRENT_LIST_DIR}/copyright" "${_zm_out}/changelog.gz"
  "${CMAKE_SOURCE_DIR}/docs/automation.md"
  DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/doc/zindlemark" COMPONENT game)

# --- the tools, for level designers and artists ---------------------------------------------

foreach(_tool zindlemark-levels zindlemark-assetgen)
  if(TARGET ${_tool})
    install(TARGETS ${_tool} RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT tools EXCLUDE_FROM_ALL)
  endif()
endforeach()

# --- the Debian package ---------------------------------------------------------------------

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zindlemark)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR Quorvane)
set(CPACK_PACKAGE_CONTACT "${ZM_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual fruit puzzle: swap three in a row, or slice fruit")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[
Zindlemark is a casual fruit puzzle game with two modes. In the classic mode
the player picks one of 260 levels and swaps neighbouring fruit to line up
three or more of a kind; runs of four and five leave striped, rainbow and
thunder fruit, and wooden blocks, ice, locks and bombs stand in the way. In
the slice mode the player cuts the fruit a level asks for with one stroke.

The package also holds libzindlemark.so, the game's native library for a
JVM host, and a headless mode for scripted runs.]=])
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ZM_HOMEPAGE_URL}")
# zindlemark_<version>_<arch>.deb, with the dependencies dpkg-shlibdeps reads off the
# binaries, and SDL_mixer's by hand: the game opens that library itself, after its first
# frame, so no binary names it.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${ZM_SDL_MIXER_PACKAGE}")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
