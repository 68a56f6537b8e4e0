# One CTest test per test suite (all the tests of one fixture) of a GoogleTest program, found
# after each build of the program. A test program starts in about a second under the sanitizers;
# started once per suite rather than once per test, the whole run spends its time in the tests.
#
# tessivo_add_test_suites(TARGET [WORKING_DIRECTORY dir] [ENVIRONMENT var=value...]
#                         [ONE_BY_ONE suite...])
# The suites named in ONE_BY_ONE run one process per test: their tests each take minutes, and
# run apart they share the cores instead of holding one for the whole suite.
set(_tessivo_list_suites_script ${CMAKE_CURRENT_LIST_DIR}/ListTestSuites.cmake)

function(tessivo_add_test_suites target)
  cmake_parse_arguments(arg "" "WORKING_DIRECTORY" "ENVIRONMENT;ONE_BY_ONE" ${ARGN})
  set(_tests ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(_include ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  # A list would be split into separate arguments of the command below.
  string(REPLACE ";" "|" _environment "${arg_ENVIRONMENT}")
  string(REPLACE ";" "|" _one_by_one "${arg_ONE_BY_ONE}")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND}
      -D "PROGRAM=$<TARGET_FILE:${target}>"
      -D "OUTPUT=${_tests}"
      -D "WORKING_DIRECTORY=${arg_WORKING_DIRECTORY}"
      -D "ENVIRONMENT=${_environment}"
      -D "ONE_BY_ONE=${_one_by_one}"
      -P ${_tessivo_list_suites_script}
    BYPRODUCTS ${_tests}
    VERBATIM)
  # CTest reads the list when it runs; a program not built yet shows as one failing test.
  file(WRITE ${_include}
    "if(EXISTS \"${_tests}\")\n"
    "  include(\"${_tests}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_include})
endfunction()
