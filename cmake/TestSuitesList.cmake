# Writes the ctest file of one GoogleTest program: a test per suite that
# runs the suite's cases, and a disabled test per disabled case. Run after
# each build of the program (see TestSuites.cmake) with EXECUTABLE,
# WORKING_DIR, CTEST_FILE, ENVIRONMENT (settings between "|") and TIMEOUT
# defined, and LONG (suites between "|") that start first.
execute_process(
  COMMAND "${EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIR}"
  TIMEOUT 60
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}")
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
string(REPLACE "|" ";" environment "${ENVIRONMENT}")
string(REPLACE "|" ";" long "${LONG}")
set(properties "")
if(environment)
  string(APPEND properties " ENVIRONMENT [==[${environment}]==]")
endif()
if(TIMEOUT)
  string(APPEND properties " TIMEOUT ${TIMEOUT}")
endif()
set(script "")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z0-9_/]+)\\.")
    set(suite "${CMAKE_MATCH_1}")
    if(NOT suite MATCHES "^DISABLED_")
      set(cost "")
      list(FIND long "${suite}" at)
      if(at GREATER -1)
        set(cost " COST 1000")
      endif()
      string(APPEND script
        "add_test([==[${suite}]==] \"${EXECUTABLE}\" [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY \"${WORKING_DIR}\"${properties}${cost})\n")
    endif()
  elseif(line MATCHES "^  ([A-Za-z0-9_/]+)")
    set(case "${CMAKE_MATCH_1}")
    if(suite MATCHES "^DISABLED_" OR case MATCHES "^DISABLED_")
      string(REGEX REPLACE "^DISABLED_" "" shown_suite "${suite}")
      string(REGEX REPLACE "^DISABLED_" "" shown_case "${case}")
      string(APPEND script
        "add_test([==[${shown_suite}.${shown_case}]==] \"${EXECUTABLE}\" [==[--gtest_filter=${suite}.${case}]==])\n"
        "set_tests_properties([==[${shown_suite}.${shown_case}]==] PROPERTIES DISABLED TRUE)\n")
    endif()
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
