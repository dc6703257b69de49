# The committed level files are what the design table makes today, and making them is
# deterministic: the optimised level tool (the gate's build, a second or so where the
# sanitised one takes over a minute) generates them twice into fresh folders, and every
# file must be byte for byte the committed one (run `zindlemark-levels generate` when not).
#   cmake -DTOOL=... -DDATA=... -DWORK=... -P generated_files.cmake
file(REMOVE_RECURSE "${WORK}")
foreach(run first second)
  file(MAKE_DIRECTORY "${WORK}/${run}")
  execute_process(COMMAND "${TOOL}" generate --out "${WORK}/${run}" RESULT_VARIABLE code OUTPUT_QUIET)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "zindlemark-levels generate --out ${WORK}/${run} failed (${code})")
  endif()
endforeach()
set(stale "")
foreach(name LevelOfClassic.plist LevelOfGuanKaList.plist tutorials.txt)
  foreach(run first second)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK}/${run}/${name}" "${DATA}/${name}"
                    RESULT_VARIABLE differs)
    if(differs)
      list(APPEND stale "data/${name} (${run} generation)")
    endif()
  endforeach()
endforeach()
file(REMOVE_RECURSE "${WORK}")
if(stale)
  list(JOIN stale ", " stale)
  message(FATAL_ERROR "stale or not deterministic: ${stale}; run zindlemark-levels generate")
endif()
