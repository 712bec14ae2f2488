# Runs dctool photobox-survey on a test installation made here: a registry file naming an install
# folder, its "PBoxList.ini", a photo box built with dctool xpb-build, a damaged one, a picture.
# cmake -DDCTOOL=<dctool> [-DEMULATOR=<runner>] -DWINDOWS=<bool> -DWORK=<folder>
#       -P dctool_survey_test.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/Install" "${WORK}/One/sub")

# The work folder in the form Windows programs see: under Wine the root of the Linux file system
# is drive Z:; the host build takes a path without a drive as a path of its own file system.
string(REPLACE "/" "\\" work "${WORK}")
if(WINDOWS)
  set(work "Z:${work}")
endif()

include("${CMAKE_CURRENT_LIST_DIR}/run_in_work.cmake")

function(hex text out)
  string(HEX "${text}" h)
  set(${out} "${h}" PARENT_SCOPE)
endfunction()

# A photo box: pic1.jpg with a comment, pic2.jpg that is missing, a name that climbs out of the
# folder, one that would climb through an escape of the seam (on Windows it would name pic1.jpg
# again), the file-list record, a picture in a sub-folder named with a slash, and a name that
# would forge a summary line and hide the real one on a terminal (a line feed and an escape
# sequence), which must be shown escaped; and pic1.raw, whose comment takes the one comment file
# of the name pic1 in the album, so that pic1.jpg's comment gives way.
hex("pic1.jpg" pic1)
hex("pic1.raw" pic1raw)
hex("other" other)
hex("hello" hello)
hex("pic2.jpg" pic2)
hex("..\\evil.jpg" evil)
hex("..<U+005C>One<U+005C>pic1.jpg" escaped)
hex("PLMFiles" plmfiles)
hex("sub/x.jpg" subx)
string(ASCII 27 escape)
hex("a\nphoto boxes: 99${escape}[8m.jpg" forged)
file(WRITE "${WORK}/manifest.json" "{\"highestFieldId\": 5, \"fieldDefinitions\": [], \"properties\": [],
 \"records\": [[{\"id\": 1, \"value\": \"${pic1}\"}, {\"id\": 5, \"value\": \"${hello}\"}],
             [{\"id\": 1, \"value\": \"${pic2}\"}],
             [{\"id\": 1, \"value\": \"${evil}\"}, {\"id\": 5, \"value\": \"${hello}\"}],
             [{\"id\": 1, \"value\": \"${escaped}\"}],
             [{\"id\": 1, \"value\": \"${plmfiles}\"}],
             [{\"id\": 1, \"value\": \"${subx}\"}],
             [{\"id\": 1, \"value\": \"${forged}\"}],
             [{\"id\": 1, \"value\": \"${pic1raw}\"}, {\"id\": 5, \"value\": \"${other}\"}]]}")
run("${DCTOOL}" xpb-build manifest.json One/a.xpb)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "xpb-build: ${status}\n${errors}")
endif()
file(WRITE "${WORK}/One/pic1.jpg" "picture")
file(WRITE "${WORK}/One/pic1.raw" "picture")
file(WRITE "${WORK}/One/sub/x.jpg" "picture")
file(WRITE "${WORK}/One/broken.xpb" "damaged")
# The folder is listed with a doubled separator at its end; the survey names it in its full form.
file(WRITE "${WORK}/Install/PBoxList.ini" "[PBox0]\r\nPBox Path=${work}\\One\\\\\r\n")

string(REPLACE "\\" "\\\\" quotedInstall "${work}\\Install")
file(WRITE "${WORK}/test.reg"
  "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\QRV\\PLMPBox\\path]\r\n"
  "\"Install Path\"=\"${quotedInstall}\"\r\n")
if(WINDOWS)
  run(regedit /s "${work}\\test.reg")
  set(registry "")
else()
  set(registry --registry "${work}\\test.reg")
endif()

run("${DCTOOL}" photobox-survey ${registry})
set(textStatus ${status})
set(text "${output}")
run("${DCTOOL}" photobox-survey --json ${registry})
set(json "${output}")
if(WINDOWS)
  file(WRITE "${WORK}/remove.reg" "REGEDIT4\r\n\r\n[-HKEY_CURRENT_USER\\Software\\QRV]\r\n")
  run(regedit /s "${work}\\remove.reg")
endif()

if(NOT textStatus EQUAL 0)
  message(FATAL_ERROR "photobox-survey: status ${textStatus}\n${text}${errors}")
endif()
foreach(expected
    "${work}\\One\\a.xpb\n  records: 7\n"
    "  picture ${work}\\One\\pic1.jpg  comment: hello\n"
    "  picture ${work}\\One\\sub\\x.jpg\n"
    "  missing ${work}\\One\\pic2.jpg\n"
    "  refused ..\\evil.jpg\n"
    "  refused ..<U+005C>One<U+005C>pic1.jpg\n"
    "  refused a\\nphoto boxes: 99\\x1B[8m.jpg\n"
    "  comment gives way ${work}\\One\\pic1.jpg (comment shares its file with another picture's)\n"
    "${work}\\One\\broken.xpb\n  cannot be opened as a photo box"
    "photo boxes: 2 (cannot be opened: 1), records: 7, pictures: 3, comments: 2, missing: 1, refused: 3, comments that give way: 1")
  string(FIND "${text}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "photobox-survey does not say '${expected}':\n${text}")
  endif()
endforeach()

foreach(check "totals;photoBoxes;2" "totals;unopened;1" "totals;pictures;3" "totals;comments;2"
              "totals;missing;1" "totals;refused;3" "totals;commentsGivenWay;1")
  list(POP_BACK check value)
  string(JSON got ERROR_VARIABLE failure GET "${json}" ${check})
  if(NOT got STREQUAL value)
    message(FATAL_ERROR "photobox-survey --json: ${check} is '${got}' ${failure}, expected ${value}\n${json}")
  endif()
endforeach()
# The folder lists its photo boxes in the file system's order.
string(JSON opened GET "${json}" photoBoxes 0 opened)
if(opened)
  set(box 0)
else()
  set(box 1)
endif()
string(JSON picture GET "${json}" photoBoxes ${box} pictures 0 path)
string(JSON comment GET "${json}" photoBoxes ${box} pictures 0 comment)
if(NOT picture STREQUAL "${work}\\One\\pic1.jpg" OR NOT comment STREQUAL "hello")
  message(FATAL_ERROR "photobox-survey --json: picture '${picture}', comment '${comment}'")
endif()

if(EXISTS "${WORK}/One/_tmp")
  message(FATAL_ERROR "photobox-survey wrote a work folder")
endif()
