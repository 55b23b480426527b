# ctest runs a GoogleTest program one suite at a time, each suite in a
# process of its own:
#
#   qbx_discover_suites(<target> [ENVIRONMENT <name=value>...] [TIMEOUT <seconds>]
#                       [LONG <suite>...] [SERVER <suite>...])
#
# Starting a sanitized test process (the runtimes, Qt's application object,
# the fonts) costs about a tenth of a second of processor time; with one
# process per test case that start was a third of the suite's processor
# time on two cores. A suite's cases share a fixture and are written to run
# one after another, as GoogleTest runs them. The suites are listed after
# each build of the program, as gtest_discover_tests lists the cases; a
# disabled case is listed too, disabled, so that ctest still says it did not
# run.
#
# LONG names the suites that take seconds (large files, servers started,
# workbooks read back with Python): ctest starts them first, beside the
# package's build, so that the short ones fill the end of the run rather
# than a long one running last with nothing beside it. ctest keeps what each
# test took for the next run in the same folder; this is for the first.
#
# Every suite carries the ctest label quick, except those SERVER names,
# which start a server of their own (PostgreSQL, a mail server) and carry
# the label server: `ctest -L quick` (./scripts/test quick) runs the rest.
set(QBX_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/TestSuitesList.cmake)

function(qbx_discover_suites target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "TIMEOUT" "ENVIRONMENT;LONG;SERVER")
  set(ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  # "|", not ";", between the settings on the command line.
  string(REPLACE ";" "|" environment "${ARG_ENVIRONMENT}")
  string(REPLACE ";" "|" long "${ARG_LONG}")
  string(REPLACE ";" "|" server "${ARG_SERVER}")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND}
      -D "EXECUTABLE=$<TARGET_FILE:${target}>"
      -D "WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}"
      -D "CTEST_FILE=${ctest_file}"
      -D "ENVIRONMENT=${environment}"
      -D "TIMEOUT=${ARG_TIMEOUT}"
      -D "LONG=${long}"
      -D "SERVER=${server}"
      -P ${QBX_SUITES_SCRIPT}
    BYPRODUCTS ${ctest_file}
    VERBATIM)
  # The list is made after linking; a change to how it is made (labels,
  # properties) relinks the program, so that no build folder keeps an old one.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${QBX_SUITES_SCRIPT})
  # ctest reads the list only if it is there, so that a program that failed
  # to build shows up as missing rather than breaking every test.
  # It carries every label the program's suites would, so that a run by
  # label misses no program either.
  set(labels quick)
  if(ARG_SERVER)
    list(APPEND labels server)
  endif()
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
  file(WRITE ${include_file}
    "if(EXISTS \"${ctest_file}\")\n  include(\"${ctest_file}\")\nelse()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "  set_tests_properties(${target}_NOT_BUILT PROPERTIES LABELS \"${labels}\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
