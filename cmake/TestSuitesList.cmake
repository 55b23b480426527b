# Writes the ctest file of one GoogleTest program: a test per suite that
# runs the suite's cases, and a disabled test per disabled case. Run after
# each build of the program (see TestSuites.cmake) with EXECUTABLE,
# WORKING_DIR, CTEST_FILE, ENVIRONMENT (settings between "|") and TIMEOUT
# defined, LONG (suites between "|") that start first, and SERVER (suites
# between "|") labelled server rather than quick.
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
string(REPLACE "|" ";" server "${SERVER}")
set(properties "")
if(environment)
  string(APPEND properties " ENVIRONMENT [==[${environment}]==]")
endif()
if(TIMEOUT)
  string(APPEND properties " TIMEOUT ${TIMEOUT}")
endif()
set(script "")
set(suite "")
set(suites "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z0-9_/]+)\\.")
    set(suite "${CMAKE_MATCH_1}")
    string(REGEX REPLACE "^DISABLED_" "" shown_suite "${suite}")
    list(APPEND suites "${shown_suite}")
    set(label quick)
    list(FIND server "${shown_suite}" at)
    if(at GREATER -1)
      set(label server)
    endif()
    if(NOT suite MATCHES "^DISABLED_")
      set(cost "")
      list(FIND long "${suite}" at)
      if(at GREATER -1)
        set(cost " COST 1000")
      endif()
      string(APPEND script
        "add_test([==[${suite}]==] \"${EXECUTABLE}\" [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY \"${WORKING_DIR}\" LABELS ${label}"
        "${properties}${cost})\n")
    endif()
  elseif(line MATCHES "^  ([A-Za-z0-9_/]+)")
    set(case "${CMAKE_MATCH_1}")
    if(suite MATCHES "^DISABLED_" OR case MATCHES "^DISABLED_")
      string(REGEX REPLACE "^DISABLED_" "" shown_case "${case}")
      string(APPEND script
        "add_test([==[${shown_suite}.${shown_case}]==] \"${EXECUTABLE}\" [==[--gtest_filter=${suite}.${case}]==])\n"
        "set_tests_properties([==[${shown_suite}.${shown_case}]==] PROPERTIES DISABLED TRUE LABELS ${label})\n")
    endif()
  endif()
endforeach()
# A suite named as a server's that the program does not have (renamed, or
# mistyped) would leave its server tests among the quick ones unnoticed.
foreach(name IN LISTS server)
  list(FIND suites "${name}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${EXECUTABLE} has no suite ${name} to label server")
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
