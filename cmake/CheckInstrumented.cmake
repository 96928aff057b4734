# Checks that each test program that compiles code under test (DESKORA_TESTS_OF_HEADER_CODE in
# the map cmake/Deskora.cmake writes) was compiled under AddressSanitizer: its own code calls
# the sanitizer's reports (__asan_report_*), which a program of uninstrumented code leaves to
# its libraries.
# cmake -DTARGET_MAP=<build>/deskora-targets.cmake -DTESTS=<build>/tests -P CheckInstrumented.cmake
include(${TARGET_MAP})
find_program(NM nm REQUIRED)
if(NOT DESKORA_TESTS_OF_HEADER_CODE)
    message(FATAL_ERROR "no test compiles code under test: the rule that finds them found none")
endif()
set(failures 0)
foreach(test IN LISTS DESKORA_TESTS_OF_HEADER_CODE)
    execute_process(COMMAND ${NM} --undefined-only ${TESTS}/${test}
        OUTPUT_VARIABLE symbols RESULT_VARIABLE result ERROR_VARIABLE error)
    if(NOT result EQUAL 0)
        message(SEND_ERROR "${test}: nm failed: ${error}")
        math(EXPR failures "${failures} + 1")
    elseif(NOT symbols MATCHES "__asan_report_")
        message(SEND_ERROR "${test} compiles code under test but its own code is not instrumented")
        math(EXPR failures "${failures} + 1")
    endif()
endforeach()
list(LENGTH DESKORA_TESTS_OF_HEADER_CODE count)
message(STATUS "${count} tests compile code under test, ${failures} of them uninstrumented")
