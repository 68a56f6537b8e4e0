# Run after a test program is built: lists its suites and writes one add_test per suite.
# PROGRAM, OUTPUT, WORKING_DIRECTORY and ENVIRONMENT (a list of var=value) come from -D.
string(REPLACE "|" ";" ENVIRONMENT "${ENVIRONMENT}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ${ENVIRONMENT} ${PROGRAM} --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIRECTORY}"
  OUTPUT_VARIABLE _listing
  RESULT_VARIABLE _result
  TIMEOUT 120)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${_result}):\n${_listing}")
endif()

string(REPLACE "\n" ";" _lines "${_listing}")
set(_script "")
foreach(_line IN LISTS _lines)
  # Suite lines start in the first column ("Suite." or "Prefix/Suite/0.  # TypeParam = ...");
  # test lines are indented.
  if(_line MATCHES "^([^ #][^ ]*)\\.")
    set(_suite "${CMAKE_MATCH_1}")
    if(_suite MATCHES "(^|/)DISABLED_")
      continue()
    endif()
    string(APPEND _script
      "add_test([==[${_suite}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${_suite}.*]==])\n"
      "set_tests_properties([==[${_suite}]==] PROPERTIES\n"
      "  WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]\n"
      "  ENVIRONMENT [==[${ENVIRONMENT}]==])\n")
  endif()
endforeach()
file(WRITE "${OUTPUT}" "${_script}")
