# korvane_test(NAME name COMMAND command... LABELS label...
#              [WORKING_DIRECTORY dir] [TIMEOUT seconds]
#              [FIXTURES_SETUP fixture...] [FIXTURES_REQUIRED fixture...]
#              [RESOURCE_LOCK resource...] [RESOURCE_GROUPS group...]
#              [ENVIRONMENT VAR=value...])
# Registers one test with everything about it in one call. Every test carries
# labels, so that a part of the suite runs on its own (ctest -L drive).
#
# A test that prints a line beginning "FAIL " or "FAIL:" fails, whatever its
# exit status: a check whose count was lost (in a subshell, a pipe, a job)
# cannot pass that way. A checker's self-test, which makes its checker fail on
# purpose, shows that checker's lines indented.
function(korvane_test)
  cmake_parse_arguments(PARSE_ARGV 0 test "" "NAME;WORKING_DIRECTORY;TIMEOUT"
    "COMMAND;LABELS;FIXTURES_SETUP;FIXTURES_REQUIRED;RESOURCE_LOCK;RESOURCE_GROUPS;ENVIRONMENT")
  if(NOT test_NAME OR NOT test_COMMAND OR NOT test_LABELS OR test_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "korvane_test(${test_NAME}): give it NAME, COMMAND and LABELS, and only the "
                        "keywords cmake/KorvaneTest.cmake lists (left over: ${test_UNPARSED_ARGUMENTS})")
  endif()
  set(directory)
  if(test_WORKING_DIRECTORY)
    set(directory WORKING_DIRECTORY ${test_WORKING_DIRECTORY})
  endif()
  add_test(NAME ${test_NAME} COMMAND ${test_COMMAND} ${directory})
  set_tests_properties(${test_NAME} PROPERTIES LABELS "${test_LABELS}")
  set_tests_properties(${test_NAME} PROPERTIES FAIL_REGULAR_EXPRESSION "(^|\n)FAIL[ :]")
  foreach(property TIMEOUT FIXTURES_SETUP FIXTURES_REQUIRED RESOURCE_LOCK RESOURCE_GROUPS
                   ENVIRONMENT)
    if(DEFINED test_${property})
      set_tests_properties(${test_NAME} PROPERTIES ${property} "${test_${property}}")
    endif()
  endforeach()
endfunction()
