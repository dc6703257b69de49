# cmake -DSOURCE_DIR=... -DOUT=... -DVERSION=... [-DCOMMIT=...] -P WriteBuildInfo.cmake
# Writes the C++ file that holds the game's version and commit, only when it changes.
if(COMMIT STREQUAL "")
  find_program(_git git)
  if(_git AND EXISTS "${SOURCE_DIR}/.git")
    execute_process(COMMAND "${_git}" -C "${SOURCE_DIR}" rev-parse --short=12 HEAD
      OUTPUT_VARIABLE COMMIT OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _rc ERROR_QUIET)
    if(NOT _rc EQUAL 0)
      set(COMMIT "")
    else()
      # Tracked files changed since that commit: the build is not exactly that commit.
      execute_process(COMMAND "${_git}" -C "${SOURCE_DIR}" status --porcelain --untracked-files=no
        OUTPUT_VARIABLE _changes RESULT_VARIABLE _rc ERROR_QUIET)
      if(_rc EQUAL 0 AND NOT _changes STREQUAL "")
        string(APPEND COMMIT "-dirty")
      endif()
    endif()
  endif()
endif()
# Only what can sit in a C string literal as it is.
if(NOT COMMIT MATCHES "^[0-9A-Za-z._+-]*$")
  message(FATAL_ERROR "ZM_BUILD_COMMIT '${COMMIT}' may hold only letters, digits and . _ + -")
endif()
set(_text "// Written by the build (game/shell/WriteBuildInfo.cmake); edits are lost.
namespace zm::build {
extern const char* const kVersion = \"${VERSION}\";
extern const char* const kCommit = \"${COMMIT}\";
}  // namespace zm::build
")
set(_old "")
if(EXISTS "${OUT}")
  file(READ "${OUT}" _old)
endif()
if(NOT _old STREQUAL _text)
  file(WRITE "${OUT}" "${_text}")
endif()
