# qv_add_test(NAME SOURCES... LIBS...) builds one GoogleTest program and registers it as one
# CTest test: under Wine each process costs about a second, so cases are not split up.
function(qv_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} test_support test_main GTest::gmock)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES LABELS "${QV_BUILD_LABEL}")
endfunction()
