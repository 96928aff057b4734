# The two things the sanitized build promises of the code the tests run (cmake/Deskora.cmake):
# - each test of a template (DESKORA_TESTS_OF_TEMPLATES in the map cmake/Deskora.cmake writes)
#   was compiled under AddressSanitizer: its own code calls the sanitizer's reports
#   (__asan_report_*), which a program of uninstrumented code leaves to its libraries;
# - each library runs its own copy of every function it holds (linked -Bsymbolic-functions): it
#   calls none of them through its procedure linkage table, where a test program's own
#   uninstrumented copy of an inline function or a template's instance would take the call.
#   Such a call shows as a relocation of the table against a symbol the library defines (a
#   symbol value other than 0).
# cmake -DTARGET_MAP=<build>/deskora-targets.cmake -DSOURCE=<source tree> -DBUILD=<build folder> -P CheckInstrumented.cmake
include(${TARGET_MAP})
find_program(NM nm REQUIRED)
find_program(READELF readelf REQUIRED)
if(NOT DESKORA_TESTS_OF_TEMPLATES)
    message(FATAL_ERROR "no test is the test of a template: the rule that finds them found none")
endif()
set(failures 0)
foreach(test IN LISTS DESKORA_TESTS_OF_TEMPLATES)
    execute_process(COMMAND ${NM} --undefined-only ${BUILD}/tests/${test}
        OUTPUT_VARIABLE symbols RESULT_VARIABLE result ERROR_VARIABLE error)
    if(NOT result EQUAL 0)
        message(SEND_ERROR "${test}: nm failed: ${error}")
        math(EXPR failures "${failures} + 1")
    elseif(NOT symbols MATCHES "__asan_report_")
        message(SEND_ERROR "${test} is the test of a template but its own code is not instrumented")
        math(EXPR failures "${failures} + 1")
    endif()
endforeach()
set(libraries 0)
foreach(target IN LISTS DESKORA_TARGETS)
    if(NOT DESKORA_${target}_KIND STREQUAL "library")
        continue()
    endif()
    math(EXPR libraries "${libraries} + 1")
    file(RELATIVE_PATH folder ${SOURCE} ${DESKORA_${target}_DIR})
    set(library ${BUILD}/${folder}/lib${target}.so)
    execute_process(COMMAND ${READELF} -W --relocs ${library}
        OUTPUT_VARIABLE relocations RESULT_VARIABLE result ERROR_VARIABLE error)
    string(REGEX MATCHALL "R_X86_64_JUMP_SLOT +0*[1-9a-f][0-9a-f]* +[^ \n]+" own "${relocations}")
    if(NOT result EQUAL 0)
        message(SEND_ERROR "${target}: readelf failed: ${error}")
        math(EXPR failures "${failures} + 1")
    elseif(own)
        list(LENGTH own count)
        list(GET own 0 first)
        string(REGEX REPLACE ".* " "" first "${first}")
        message(SEND_ERROR "${target} calls ${count} functions of its own through its procedure linkage table, "
            "where another copy may take the call: ${first}, ...")
        math(EXPR failures "${failures} + 1")
    endif()
endforeach()
list(LENGTH DESKORA_TESTS_OF_TEMPLATES count)
message(STATUS "${count} tests of templates, ${libraries} libraries: ${failures} failures")
