# Run after a test executable is built (cmake -P): lists its GoogleTest cases and writes the
# ctest file that runs each suite in one process. Starting a process per case cost most of the
# test run's CPU; a suite named in ISOLATED_SUITES keeps one process per case because its cases
# leave state behind that the next one would see.
#
# Variables: TEST_EXECUTABLE, CTEST_FILE, TEST_PREFIX, TEST_ENVIRONMENT, TEST_TIMEOUT,
# TEST_OUTPUT_DIR (JUnit files, one per suite, each case reported on its own), ISOLATED_SUITES
# (list separated by ",").
cmake_policy(VERSION 3.25)

execute_process(
    COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE result
    TIMEOUT 60)
if(NOT result EQUAL 0)
    file(REMOVE "${CTEST_FILE}")
    message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${result}):\n${errors}")
endif()

string(REPLACE "," ";" isolated "${ISOLATED_SUITES}")
string(REPLACE "\n" ";" lines "${listing}")

set(script "")
set(suite "")
macro(add_ctest name)
    string(APPEND script
        "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] ${ARGN})\n"
        "set_tests_properties([==[${name}]==] PROPERTIES ENVIRONMENT [==[${TEST_ENVIRONMENT}]==] "
        "TIMEOUT ${TEST_TIMEOUT})\n")
endmacro()

foreach(line IN LISTS lines)
    # "Suite." (possibly "Prefix/Suite." and a "  # TypeParam" comment), then "  Case" lines.
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" name)
    if(name STREQUAL "")
        continue()
    endif()
    if(NOT line MATCHES "^ ")
        string(REGEX REPLACE "\\.$" "" suite "${name}")
        if(suite MATCHES "^DISABLED_" OR suite IN_LIST isolated)
            continue()
        endif()
        string(REPLACE "/" "_" xml "${suite}")
        add_ctest("${TEST_PREFIX}${suite}" "--gtest_filter=${suite}.*"
                  "--gtest_output=xml:${TEST_OUTPUT_DIR}/${xml}.xml")
    elseif(suite IN_LIST isolated AND NOT name MATCHES "^DISABLED_")
        add_ctest("${TEST_PREFIX}${suite}.${name}" "--gtest_filter=${suite}.${name}")
    endif()
endforeach()

file(WRITE "${CTEST_FILE}" "${script}")
