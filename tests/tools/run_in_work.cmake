# run(PROGRAM ARGS...) for the dctool test scripts: runs a program of the build (through
# EMULATOR where the build is for another system) in WORK, and leaves its exit status, its output
# and its error output in status, output and errors.
# A function, not a macro: a macro would read the backslashes of Windows paths as escapes.
function(run)
  execute_process(COMMAND ${EMULATOR} ${ARGN} WORKING_DIRECTORY "${WORK}"
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  set(status "${status}" PARENT_SCOPE)
  set(output "${output}" PARENT_SCOPE)
  set(errors "${errors}" PARENT_SCOPE)
endfunction()
