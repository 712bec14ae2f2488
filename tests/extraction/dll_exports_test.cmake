# PLMRDataConv.dll exports exactly Start and Clean by name and needs no DLL beyond Windows' own.
# cmake -DOBJDUMP=<objdump> -DDLL=<PLMRDataConv.dll> -P dll_exports_test.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${OBJDUMP}" -p "${DLL}" RESULT_VARIABLE status OUTPUT_VARIABLE dump)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "objdump -p ${DLL} failed: ${status}")
endif()

# The export names follow the "[Ordinal/Name Pointer] Table" line, one "[ n] Name" per line.
string(REGEX REPLACE ".*\\[Ordinal/Name Pointer\\] Table\n" "" exportPart "${dump}")
string(REGEX MATCHALL "\t\\[ *[0-9]+\\] [A-Za-z_0-9@]+" exportLines "${exportPart}")
set(exports "")
foreach(line IN LISTS exportLines)
  string(REGEX REPLACE ".*\\] " "" name "${line}")
  list(APPEND exports ${name})
endforeach()
list(SORT exports)
if(NOT exports STREQUAL "Clean;Start")
  message(FATAL_ERROR "exports are '${exports}', expected exactly Clean and Start")
endif()

# Windows' own DLLs only: nothing of the compiler's runtime (libstdc++, libgcc, winpthread).
set(system ADVAPI32 COMCTL32 COMDLG32 GDI32 KERNEL32 MSVCRT OLE32 SHELL32 SHLWAPI USER32 UXTHEME)
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
foreach(line IN LISTS imports)
  string(REGEX REPLACE "DLL Name: ([^.]+)\\.dll" "\\1" name "${line}")
  string(TOUPPER "${name}" name)
  if(NOT name IN_LIST system)
    message(FATAL_ERROR "PLMRDataConv.dll needs ${line}, which Windows does not bring")
  endif()
endforeach()
