# Writes the string tables of resource scripts as a C++ table for the host build, which has no
# resources of its own: the .rc files stay the one place where the texts are written.
# cmake -DSCRIPTS="a.rc;b.rc" -DOUTPUT=<file.cc> -P string_table.cmake
#
# Ids may be numbers or names #defined in a header that sits beside the script. The texts are
# kept as UTF-8, as written; the host turns them into the code page when it loads them.
cmake_minimum_required(VERSION 3.25)

set(entries "")
foreach(script IN LISTS SCRIPTS)
  get_filename_component(folder "${script}" DIRECTORY)
  file(GLOB headers "${folder}/*.h")
  set(names "")
  foreach(header IN LISTS headers)
    file(STRINGS "${header}" defines REGEX "^#define[ \t]+[A-Za-z_0-9]+[ \t]+[0-9]+")
    foreach(define IN LISTS defines)
      string(REGEX REPLACE "^#define[ \t]+([A-Za-z_0-9]+)[ \t]+([0-9]+).*" "\\1" name "${define}")
      string(REGEX REPLACE "^#define[ \t]+([A-Za-z_0-9]+)[ \t]+([0-9]+).*" "\\2" value "${define}")
      set(id_${name} ${value})
    endforeach()
  endforeach()

  file(STRINGS "${script}" lines ENCODING UTF-8)
  set(inTable FALSE)
  set(inBlock FALSE)
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "STRINGTABLE")
      set(inTable TRUE)
    elseif(inTable AND (line STREQUAL "BEGIN" OR line STREQUAL "{"))
      set(inBlock TRUE)
    elseif(inBlock AND (line STREQUAL "END" OR line STREQUAL "}"))
      set(inTable FALSE)
      set(inBlock FALSE)
    elseif(inBlock AND line MATCHES "^([A-Za-z_0-9]+)[ \t]*,?[ \t]*\"(.*)\"$")
      set(id "${CMAKE_MATCH_1}")
      set(text "${CMAKE_MATCH_2}")
      if(NOT id MATCHES "^[0-9]+$")
        if(NOT DEFINED id_${id})
          message(FATAL_ERROR "${script}: string id ${id} is not defined")
        endif()
        set(id ${id_${id}})
      endif()
      # A doubled quote stands for one quote in a resource script; the other escapes (\\, \n,
      # \t) mean the same in C++.
      string(REPLACE "\"\"" "\\\"" text "${text}")
      string(APPEND entries "    {${id}, \"${text}\"},\n")
    endif()
  endforeach()
endforeach()

file(WRITE "${OUTPUT}.tmp"
  "// Made by cmake/string_table.cmake from the resource scripts; do not edit.\n"
  "#include \"platform/host/string_resources.h\"\n\n"
  "namespace platform::host {\n\n"
  "const std::map<unsigned, std::string>& StringResources() {\n"
  "  static const std::map<unsigned, std::string> table{\n"
  "${entries}"
  "  };\n"
  "  return table;\n"
  "}\n\n"
  "}  // namespace platform::host\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
