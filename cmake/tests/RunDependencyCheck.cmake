# Runs the dependency check on one map of tests/dependencies and compares its verdict:
#   cmake -DCASE=<map name> [-DEXPECT=<text of the fault>] [-DCOUNT=<faults>] -P RunDependencyCheck.cmake
# Without EXPECT the check must pass; with it, fail with exactly COUNT faults (default 1),
# one of them the expected one.
if(NOT CASE)
    message(FATAL_ERROR "usage: cmake -DCASE=<map> [-DEXPECT=<fault>] [-DCOUNT=<n>] -P RunDependencyCheck.cmake")
endif()
execute_process(
    COMMAND ${CMAKE_COMMAND} -DTARGET_MAP=${CMAKE_CURRENT_LIST_DIR}/dependencies/${CASE}.cmake
            -P ${CMAKE_CURRENT_LIST_DIR}/../CheckDependencies.cmake
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
# CMake wraps long messages; compare the words, not the lines.
string(REGEX REPLACE "[ \t\r\n]+" " " flat "${output}")
if(NOT EXPECT)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "the check of ${CASE} should pass but says:\n${output}")
    endif()
    return()
endif()
if(NOT COUNT)
    set(COUNT 1)
endif()
if(result EQUAL 0)
    message(FATAL_ERROR "the check of ${CASE} should fail but passes:\n${output}")
endif()
string(FIND "${flat}" "${EXPECT}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "the check of ${CASE} should report \"${EXPECT}\" but says:\n${output}")
endif()
string(FIND "${flat}" "dependency check: ${COUNT} fault(s):" at)
if(at EQUAL -1)
    message(FATAL_ERROR "the check of ${CASE} should report ${COUNT} fault(s) but says:\n${output}")
endif()
