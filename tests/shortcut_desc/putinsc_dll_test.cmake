# Checks what putinsc.dll shows a caller's loader: one export, fnPutInscription, by name, and
# imports from no DLL that a user's Windows lacks (the static runtime must stay inside).
# cmake -DOBJDUMP=<objdump> -DLIBRARY=<putinsc.dll> -P putinsc_dll_test.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${OBJDUMP}" -p "${LIBRARY}"
  RESULT_VARIABLE status OUTPUT_VARIABLE headers ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "objdump -p ${LIBRARY} failed: ${errors}")
endif()
string(REPLACE ";" "," headers "${headers}")
string(REPLACE "\n" ";" lines "${headers}")

# Export names follow the table's heading, one "[ n] name" line each, up to a blank line.
set(exports "")
set(in_names FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
    set(in_names TRUE)
  elseif(in_names AND line MATCHES "^[ \t]*\\[ *[0-9]+\\] (.+)$")
    list(APPEND exports "${CMAKE_MATCH_1}")
  elseif(in_names)
    set(in_names FALSE)
  endif()
endforeach()
if(NOT exports STREQUAL "fnPutInscription")
  message(FATAL_ERROR "putinsc.dll exports [${exports}], expected only fnPutInscription")
endif()
if(NOT headers MATCHES "\nName[ \t]+[0-9a-f]+ putinsc.dll\n")
  message(FATAL_ERROR "the export table does not name the library putinsc.dll")
endif()

# Windows' own DLLs: the kernel, COM, and the C runtime that every Windows carries.
set(allowed kernel32.dll ole32.dll msvcrt.dll ucrtbase.dll)
set(imports "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[ \t]*DLL Name: (.+)$")
    string(TOLOWER "${CMAKE_MATCH_1}" dll)
    list(APPEND imports "${dll}")
    if(NOT dll IN_LIST allowed AND NOT dll MATCHES "^api-ms-win-crt-[a-z0-9-]+\\.dll$")
      message(FATAL_ERROR "putinsc.dll imports ${dll}, which is not part of Windows")
    endif()
  endif()
endforeach()
if(NOT "ole32.dll" IN_LIST imports)
  message(FATAL_ERROR "putinsc.dll imports [${imports}] but not ole32.dll; is this the library?")
endif()
