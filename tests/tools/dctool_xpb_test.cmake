# Runs dctool's photo-box commands end to end on the fixture files.
# cmake -DDCTOOL=<dctool> [-DEMULATOR=<runner>] -DFIXTURES=<folder> -DWORK=<folder>
#       -P dctool_xpb_test.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# Runs dctool in WORK with the arguments; sets status, output and errors in the caller.
macro(run_dctool)
  execute_process(COMMAND ${EMULATOR} "${DCTOOL}" ${ARGN}
    WORKING_DIRECTORY "${WORK}"
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
endmacro()

foreach(box example photobox)
  file(COPY "${FIXTURES}/${box}.xpb" DESTINATION "${WORK}")
  run_dctool(xpb-dump --json ${box}.xpb)
  file(READ "${FIXTURES}/${box}.json" expected)
  if(NOT status EQUAL 0 OR NOT output STREQUAL expected)
    message(FATAL_ERROR "xpb-dump --json ${box}.xpb: status ${status}\n${output}${errors}")
  endif()
  run_dctool(xpb-dump ${box}.xpb)
  if(NOT status EQUAL 0 OR NOT output MATCHES "Record slots")
    message(FATAL_ERROR "xpb-dump ${box}.xpb: status ${status}\n${output}${errors}")
  endif()
endforeach()

file(COPY "${FIXTURES}/truncated.xpb" DESTINATION "${WORK}")
foreach(broken truncated.xpb missing.xpb)
  run_dctool(xpb-dump --json ${broken})
  string(REGEX MATCHALL "\n" lines "${errors}")
  list(LENGTH lines lineCount)
  if(NOT status EQUAL 1 OR NOT output STREQUAL "" OR NOT lineCount EQUAL 1)
    message(FATAL_ERROR "xpb-dump ${broken}: status ${status}, expected 1 and one line\n${errors}")
  endif()
endforeach()

# A file built from a manifest dumps back as the manifest's definitions, properties and live
# records; a manifest that is not one, or an output that cannot be written, fails with a reason.
file(COPY "${FIXTURES}/manifest.json" DESTINATION "${WORK}")
run_dctool(xpb-build manifest.json built.xpb)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "xpb-build manifest.json: status ${status}\n${errors}")
endif()
run_dctool(xpb-dump --json built.xpb)
file(READ "${FIXTURES}/manifest-built.json" expected)
if(NOT status EQUAL 0 OR NOT output STREQUAL expected)
  message(FATAL_ERROR "xpb-dump of the built file: status ${status}\n${output}${errors}")
endif()
file(WRITE "${WORK}/not-a-manifest.json" "{\"records\": 1}")
foreach(arguments "not-a-manifest.json;out.xpb" "manifest.json;missing-folder/out.xpb")
  run_dctool(xpb-build ${arguments})
  if(NOT status EQUAL 1 OR errors STREQUAL "")
    message(FATAL_ERROR "xpb-build ${arguments}: status ${status}, expected 1 with a reason")
  endif()
endforeach()
