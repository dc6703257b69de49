# The version and the commit compiled into the game, from one place: the project's
# version in the top CMakeLists.txt. The commit is read at every build (not only at
# configure time, which would go stale after the next commit); the generated file is
# rewritten only when its text changes, so an unchanged commit rebuilds nothing.
set(ZM_BUILD_COMMIT "" CACHE STRING
  "Commit to report in --version when the sources are not a git checkout (a release tarball)")
set(_zm_build_info "${CMAKE_BINARY_DIR}/generated/GameBuildInfo.cpp")
add_custom_target(zm_build_info
  COMMAND ${CMAKE_COMMAND} "-DSOURCE_DIR=${CMAKE_SOURCE_DIR}" "-DOUT=${_zm_build_info}"
          "-DVERSION=${PROJECT_VERSION}" "-DCOMMIT=${ZM_BUILD_COMMIT}"
          -P "${CMAKE_CURRENT_LIST_DIR}/WriteBuildInfo.cmake"
  BYPRODUCTS "${_zm_build_info}"
  VERBATIM)
target_sources(zm_game PRIVATE "${_zm_build_info}")
add_dependencies(zm_game zm_build_info)
