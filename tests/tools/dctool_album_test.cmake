# Runs dctool's album and comment commands end to end on real files.
# cmake -DDCTOOL=<dctool> [-DEMULATOR=<runner>] -DWORK=<empty folder to use> -DWINDOWS=<bool>
#       -P dctool_album_test.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# Runs dctool in WORK; the exit status must be `expected`. Standard output goes to `output`.
# Both outputs go to files: Wine's server inherits them and outlives the program, and a pipe
# would keep this script waiting until the server ends.
function(dctool expected output)
  execute_process(COMMAND ${EMULATOR} "${DCTOOL}" ${ARGN}
    WORKING_DIRECTORY "${WORK}"
    RESULT_VARIABLE status
    OUTPUT_FILE "${WORK}/${output}"
    ERROR_FILE "${WORK}/errors.txt")
  file(READ "${WORK}/errors.txt" errors)
  if(NOT status EQUAL expected)
    message(FATAL_ERROR "dctool ${ARGN}: exit status ${status}, expected ${expected}\n${errors}")
  endif()
  if(expected EQUAL 1 AND errors STREQUAL "")
    message(FATAL_ERROR "dctool ${ARGN}: failed without a reason")
  endif()
endfunction()

function(expect_same_bytes got want)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK}/${got}" "${WORK}/${want}"
    RESULT_VARIABLE different)
  if(different)
    file(READ "${WORK}/${got}" bytes HEX)
    message(FATAL_ERROR "${got} differs from ${want}: ${bytes}")
  endif()
endfunction()

function(expect_size file size)
  file(SIZE "${WORK}/${file}" actual)
  if(NOT actual EQUAL size)
    message(FATAL_ERROR "${file} has ${actual} bytes, expected ${size}")
  endif()
endfunction()

# "Aあ" in code page 932, as the tool's input files hold it.
string(ASCII 65 130 160 text)
file(WRITE "${WORK}/title.txt" "AB")
file(WRITE "${WORK}/comment.txt" "${text}")
file(WRITE "${WORK}/title-readable.txt" "AB\n")
if(WINDOWS)
  file(WRITE "${WORK}/comment-readable.txt" "${text}\n")
else()
  file(WRITE "${WORK}/comment-readable.txt" "Aあ\n")
endif()

dctool(0 none.out album-make title.txt __album.fal)
expect_size(__album.fal 1009)
dctool(0 title.out album-dump __album.fal --raw)
expect_same_bytes(title.out title.txt)
dctool(0 title.out album-dump __album.fal)
expect_same_bytes(title.out title-readable.txt)

dctool(0 none.out comment-make comment.txt IMG_0001.fzt)
expect_size(IMG_0001.fzt 180)
dctool(0 comment.out comment-dump --raw IMG_0001.fzt)
expect_same_bytes(comment.out comment.txt)
dctool(0 comment.out comment-dump IMG_0001.fzt)
expect_same_bytes(comment.out comment-readable.txt)

# Each file is refused as the other, and neither is a text file.
dctool(1 none.out album-dump IMG_0001.fzt)
dctool(1 none.out comment-dump __album.fal)
dctool(1 none.out album-dump title.txt)
dctool(1 none.out album-dump missing.fal)
dctool(1 none.out album-make title.txt no-such-folder/__album.fal)
dctool(2 none.out album-make title.txt)
