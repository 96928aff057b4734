# Before a test links another build folder's objects of its sources (DESKORA_TEST_OBJECTS_FROM,
# cmake/Deskora.cmake): refuses an object that folder has not compiled since its source changed.
# cmake -DTEST=<name> -DOBJECTS=<objects> -DSOURCES=<their sources, in the same order> -P FreshObjects.cmake
foreach(object source IN ZIP_LISTS OBJECTS SOURCES)
    # True of a missing object too.
    if("${source}" IS_NEWER_THAN "${object}")
        message(FATAL_ERROR "${TEST}: ${object} is missing or older than ${source}: build that "
            "folder first, or this one with DESKORA_TEST_OBJECTS_FROM empty to compile the tests here")
    endif()
endforeach()
