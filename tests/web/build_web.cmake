# cmake -DSOURCE_DIR=... -DASSETS=... [-DLAUNCHER=...] -P build_web.cmake: configures and
# builds the web preset from the source tree, packing the given generated assets.
execute_process(
  COMMAND ${CMAKE_COMMAND} --preset web "-DZM_WEB_ASSETS=${ASSETS}" ${LAUNCHER}
  WORKING_DIRECTORY "${SOURCE_DIR}" RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --preset web failed (${rc})")
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} --build --preset web -j4
  WORKING_DIRECTORY "${SOURCE_DIR}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --build --preset web failed (${rc})")
endif()
