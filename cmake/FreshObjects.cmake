# Before the tests of a build folder link another folder's objects of their sources
# (DESKORA_TEST_OBJECTS_FROM, cmake/Deskora.cmake): refuses objects older than anything that
# folder compiled them from, as its ninja recorded it (`ninja -t deps`: the source and every
# header it included, directly or through others, generated ones too), and objects it has not
# compiled at all.
# cmake -DNINJA=<ninja> -DFROM=<that folder> -DOBJECTS=<the objects, relative to it> -P FreshObjects.cmake
execute_process(COMMAND ${NINJA} -C ${FROM} -t deps ${OBJECTS}
    OUTPUT_VARIABLE listed ERROR_VARIABLE failure RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${FROM} cannot tell what its objects of the tests were compiled from: ${failure}")
endif()
string(REPLACE "\n" ";" lines "${listed}")
set(object "")
set(stale "")
foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ].*): #deps [0-9]+, deps mtime [0-9]+ \\((VALID|STALE)\\)$")
        set(object ${CMAKE_MATCH_1})
        # STALE: the object was written since its dependencies were recorded.
        if(CMAKE_MATCH_2 STREQUAL "STALE" OR NOT EXISTS ${FROM}/${object})
            list(APPEND stale ${object})
            set(object "")
        endif()
    elseif(line MATCHES "^([^ ].*): deps not found$")
        list(APPEND stale ${CMAKE_MATCH_1})
        set(object "")
    elseif(object AND line MATCHES "^    (.+)$")
        set(input ${CMAKE_MATCH_1})
        if(NOT IS_ABSOLUTE ${input})
            set(input ${FROM}/${input})
        endif()
        # A header gone since: that folder would compile the object again as well.
        if(NOT EXISTS ${input} OR NOT "${FROM}/${object}" IS_NEWER_THAN "${input}")
            list(APPEND stale ${object})
            set(object "")
        endif()
    endif()
endforeach()
if(stale)
    list(JOIN stale "\n  " named)
    message(FATAL_ERROR "${FROM} has not compiled these objects of the tests since what they are compiled from "
        "changed (a test's source, a header it includes): build that folder first, or this one with "
        "DESKORA_TEST_OBJECTS_FROM empty to compile the tests here.\n  ${named}")
endif()
