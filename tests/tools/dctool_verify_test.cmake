# dctool verify from the command line: its exit status and its lines for a category folder that
# lacks the album of a photo box, for a category folder that is not there, and for a photo box
# that cannot be opened. The check itself is tested on real migrations in migration_check_tests.
# cmake -DDCTOOL=<dctool> [-DEMULATOR=<runner>] -DWINDOWS=<bool> -DWORK=<folder>
#       -P dctool_verify_test.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/Box" "${WORK}/category")

# The work folder as the build's programs see it: under Wine the Linux root is drive Z:; the
# host build takes the file system's own paths, with slashes.
if(WINDOWS)
  string(REPLACE "/" "\\" work "Z:${WORK}")
  set(sep "\\")
else()
  set(work "${WORK}")
  set(sep "/")
endif()

include("${CMAKE_CURRENT_LIST_DIR}/run_in_work.cmake")

function(expect status_wanted text)
  if(NOT status EQUAL status_wanted)
    message(FATAL_ERROR "dctool verify: status ${status}, expected ${status_wanted}\n${output}${errors}")
  endif()
  string(FIND "${output}${errors}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "dctool verify does not say '${text}':\n${output}${errors}")
  endif()
endfunction()

string(HEX "p.jpg" name)
string(HEX "hello" text)
file(WRITE "${WORK}/manifest.json" "{\"highestFieldId\": 5, \"fieldDefinitions\": [], \"properties\": [],
 \"records\": [[{\"id\": 1, \"value\": \"${name}\"}, {\"id\": 5, \"value\": \"${text}\"}]]}")
run("${DCTOOL}" xpb-build manifest.json "${work}${sep}Box${sep}a.xpb")
expect(0 "")
file(WRITE "${WORK}/Box/p.jpg" "picture")
file(WRITE "${WORK}/broken.xpb" "damaged")

run("${DCTOOL}" verify "${work}${sep}category" "${work}${sep}Box${sep}a.xpb")
expect(1 "missing album: Box")
expect(1 "photo boxes: 1, albums: 0 of 1, pictures: 0 of 1, comments: 0 of 1")

run("${DCTOOL}" verify "${work}${sep}nowhere" "${work}${sep}Box${sep}a.xpb")
expect(2 "nowhere")

run("${DCTOOL}" verify "${work}${sep}category" "${work}${sep}Box${sep}a.xpb" "${work}${sep}broken.xpb")
expect(2 "broken.xpb: cannot be opened as a photo box")

run("${DCTOOL}" verify "${work}${sep}category")
expect(2 "usage: dctool verify")
