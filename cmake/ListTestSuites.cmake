# Run after a test program is built: lists its suites and writes one add_test per suite, or one
# per test for the suites named in ONE_BY_ONE.
# PROGRAM, OUTPUT, WORKING_DIRECTORY, ENVIRONMENT and ONE_BY_ONE (lists joined by "|") come from -D.
cmake_minimum_required(VERSION 3.20)
string(REPLACE "|" ";" ENVIRONMENT "${ENVIRONMENT}")
string(REPLACE "|" ";" ONE_BY_ONE "${ONE_BY_ONE}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ${ENVIRONMENT} ${PROGRAM} --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIRECTORY}"
  OUTPUT_VARIABLE _listing
  RESULT_VARIABLE _result
  TIMEOUT 120)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${_result}):\n${_listing}")
endif()

# COST orders the run: CTest starts the costliest first, so the long tests do not end up
# running alone at the end while the other cores wait.
function(_add name filter cost)
  string(APPEND _script
    "add_test([==[${name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES\n"
    "  COST ${cost}\n"
    "  WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]\n"
    "  ENVIRONMENT [==[${ENVIRONMENT}]==])\n")
  set(_script "${_script}" PARENT_SCOPE)
endfunction()

function(_flush)
  if(NOT _suite OR _suite MATCHES "(^|/)DISABLED_")
    return()
  endif()
  if(_suite IN_LIST ONE_BY_ONE)
    foreach(_test IN LISTS _tests)
      _add("${_suite}.${_test}" "${_suite}.${_test}" 1000)
    endforeach()
  else()
    list(LENGTH _tests _count)
    _add("${_suite}" "${_suite}.*" ${_count})
  endif()
  set(_script "${_script}" PARENT_SCOPE)
endfunction()

string(REPLACE "\n" ";" _lines "${_listing}")
set(_script "")
set(_suite "")
set(_tests "")
foreach(_line IN LISTS _lines)
  # Suite lines start in the first column ("Suite." or "Prefix/Suite/0.  # TypeParam = ...");
  # test lines are indented ("  Name" or "  Name/0  # GetParam() = ...").
  if(_line MATCHES "^([^ #][^ ]*)\\.")
    _flush()
    set(_suite "${CMAKE_MATCH_1}")
    set(_tests "")
  elseif(_line MATCHES "^  ([^ #]+)")
    set(_test "${CMAKE_MATCH_1}")
    if(NOT _test MATCHES "^DISABLED_")
      list(APPEND _tests "${_test}")
    endif()
  endif()
endforeach()
_flush()
file(WRITE "${OUTPUT}" "${_script}")
