# Project helpers: every target gets the same flags, every test the same runtime settings.
# Libraries take the sources of their own folder (not of subfolders), so adding a class
# means adding its two files.

function(deskora_flags target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    target_compile_definitions(${target} PRIVATE
        DESKORA_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
        DESKORA_VERSION_MINOR=${PROJECT_VERSION_MINOR}
        DESKORA_VERSION_PATCH=${PROJECT_VERSION_PATCH})
endfunction()

# deskora_add_library(name [SOURCES extra...] LIBS ...): a static library of this folder's
# .cpp/.h/.ui/.qrc files plus any extra sources.
function(deskora_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    file(GLOB own CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
        ${CMAKE_CURRENT_SOURCE_DIR}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    add_library(${name} STATIC ${own} ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    deskora_flags(${name})
endfunction()

# deskora_add_app(name [SOURCES extra...] LIBS ...): a program from this folder's sources.
function(deskora_add_app name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    file(GLOB own CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
        ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    add_executable(${name} ${own} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    deskora_flags(${name})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
endfunction()

# deskora_add_test(name SOURCES ... LIBS ...): a Qt Test executable registered with CTest,
# run headless with a time-out so a modal window nobody answers fails instead of hanging.
function(deskora_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test deskora_testsupport ${ARG_LIBS})
    deskora_flags(${name})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 300
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTEST_FUNCTION_TIMEOUT=60000;LC_ALL=C.UTF-8;LANG=en_US.UTF-8;DESKORA_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# deskora_add_tests(LIBS ...): one test executable per tests/tst_*.cpp of this folder.
function(deskora_add_tests)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/tst_*.cpp)
    foreach(src IN LISTS tests)
        get_filename_component(base ${src} NAME_WE)
        deskora_add_test(${base} SOURCES ${src} LIBS ${ARG_LIBS})
    endforeach()
endfunction()
