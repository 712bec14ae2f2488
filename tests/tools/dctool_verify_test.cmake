# dctool verify from the command line: its exit status and its lines for a category folder that
# lacks the album of a photo box, for one whose album lost a comment to another picture's, for a
# category folder that is not there, and for a photo box that cannot be opened. The check itself
# is tested on real migrations in migration_check_tests.
# cmake -DDCTOOL=<dctool> [-DEMULATOR=<runner>] -DWINDOWS=<bool> -DWORK=<folder>
#       -P dctool_verify_test.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/Box" "${WORK}/category" "${WORK}/Shared")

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

# photo_box(PATH NAME TEXT ...): a photo-box file of records with a picture's name and comment.
function(photo_box path)
  set(records "")
  while(ARGN)
    list(POP_FRONT ARGN name text)
    string(HEX "${name}" name)
    string(HEX "${text}" text)
    if(records)
      string(APPEND records ",")
    endif()
    string(APPEND records "[{\"id\": 1, \"value\": \"${name}\"}, {\"id\": 5, \"value\": \"${text}\"}]")
  endwhile()
  file(WRITE "${WORK}/manifest.json" "{\"highestFieldId\": 5, \"fieldDefinitions\": [],
 \"properties\": [], \"records\": [${records}]}")
  run("${DCTOOL}" xpb-build manifest.json "${path}")
  expect(0 "")
endfunction()

photo_box("${work}${sep}Box${sep}a.xpb" p.jpg hello gone.jpg "its picture is missing")
file(WRITE "${WORK}/Box/p.jpg" "picture")
file(WRITE "${WORK}/broken.xpb" "damaged")

run("${DCTOOL}" verify "${work}${sep}category" "${work}${sep}Box${sep}a.xpb")
expect(1 "missing album: Box")
expect(1 "p.jpg: picture not copied")
expect(1 "p.jpg: comment missing")
expect(1 "photo boxes: 1, albums: 0 of 1, pictures: 0 of 1, comments: 0 of 1")
expect(1 "records that name no picture (not losses): 1 (picture file missing: 1,")

# A photo box of three commented pictures, two of which differ only in their extension, and the
# album a migration made of it: every picture copied, but one comment file for the two, which
# holds the later one's comment.
photo_box("${work}${sep}Shared${sep}a.xpb" IMG_0001.JPG sea IMG_0001.CR2 raw IMG_0002.JPG summer)
set(album "${WORK}/shared-category/a00000")
file(MAKE_DIRECTORY "${album}/DCIM/100QVIMG" "${album}/srcimg" "${album}/thumbnale")
foreach(name IMG_0001.JPG IMG_0001.CR2 IMG_0002.JPG)
  file(WRITE "${WORK}/Shared/${name}" "picture ${name}")
  file(COPY_FILE "${WORK}/Shared/${name}" "${album}/DCIM/100QVIMG/${name}")
endforeach()
file(WRITE "${WORK}/title.txt" "Shared")
file(WRITE "${WORK}/raw.txt" "raw")
file(WRITE "${WORK}/summer.txt" "summer")
run("${DCTOOL}" album-make title.txt "shared-category${sep}a00000${sep}__album.fal")
expect(0 "")
run("${DCTOOL}" comment-make raw.txt "shared-category${sep}a00000${sep}IMG_0001.fzt")
expect(0 "")
run("${DCTOOL}" comment-make summer.txt "shared-category${sep}a00000${sep}IMG_0002.fzt")
expect(0 "")
file(WRITE "${WORK}/shared-category/Album.ini" "[DATA]\r\nIDTBL=0\r\n[ID00000]\r\nTITLE=Shared\r\n")

run("${DCTOOL}" verify "${work}${sep}shared-category" "${work}${sep}Shared${sep}a.xpb")
expect(1 "IMG_0001.JPG: comment shares its file with another picture's")
expect(1 "albums: 1 of 1, pictures: 3 of 3, comments: 2 of 3")
expect(1 "differences: 1")

run("${DCTOOL}" verify "${work}${sep}nowhere" "${work}${sep}Box${sep}a.xpb")
expect(2 "nowhere")

run("${DCTOOL}" verify "${work}${sep}category" "${work}${sep}Box${sep}a.xpb" "${work}${sep}broken.xpb")
expect(2 "broken.xpb: cannot be opened as a photo box")

run("${DCTOOL}" verify "${work}${sep}category")
expect(2 "usage: dctool verify")
