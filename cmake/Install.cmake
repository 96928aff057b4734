# What `cmake --install <build> --prefix <P>` puts where: the programs in P/bin, the libraries
# they load in P/lib, the help pages, the demo script and what it reads in P/share/deskora.
# Tests and benchmarks are not installed. Included after every program is added, since the
# libraries installed are those the programs load, followed through their links.
#
# An installed program finds its libraries beside itself (RUNPATH $ORIGIN/../lib, each library
# the others through $ORIGIN), so the prefix may lie anywhere and any user who may enter it runs
# the programs; in the build folder they keep the build's own paths.

set(DESKORA_INSTALLED_PROGRAMS dkmain caretrack wherabout pbxlink callhop callhopc ringdesk linewatch
    dbmigrate dkschema dkfloors mcasim)
set(DESKORA_SHARE_DIR share/deskora)

# Every user may enter a folder the installation makes, whatever the umask of the one who
# installs; a folder that already exists (the prefix, or its bin, lib or share) keeps the modes
# its owner gave it, a site's group folder its set-group-id bit. install() makes the folders a
# file goes into through mkdir, which the umask narrows, so those that hold the installation are
# made here first, each with its mode; those install(DIRECTORY) copies get the default below.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
install(CODE [[
    set(top "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
    set(missing)
    set(folder "${top}")
    while(NOT folder STREQUAL "" AND NOT EXISTS "${folder}")
        list(PREPEND missing "${folder}")
        get_filename_component(folder "${folder}" DIRECTORY)
    endwhile()
    foreach(below bin lib share share/deskora share/deskora/scripts share/deskora/data)
        if(NOT EXISTS "${top}/${below}")
            list(APPEND missing "${top}/${below}")
        endif()
    endforeach()
    foreach(folder IN LISTS missing)
        file(MAKE_DIRECTORY "${folder}")
        file(CHMOD "${folder}" DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
    endforeach()
]])

# The project's shared libraries that `targets` load, directly or through another of them.
function(deskora_loaded_libraries out)
    set(libraries)
    set(visited)
    set(queue ${ARGN})
    while(queue)
        list(POP_FRONT queue target)
        get_target_property(links ${target} LINK_LIBRARIES)
        foreach(link IN LISTS links)
            if(NOT TARGET ${link} OR NOT link MATCHES "^deskora_" OR link IN_LIST visited)
                continue()
            endif()
            list(APPEND visited ${link})
            get_target_property(type ${link} TYPE)
            if(type STREQUAL "SHARED_LIBRARY")
                list(APPEND libraries ${link})
                list(APPEND queue ${link})
            endif()
        endforeach()
    endwhile()
    set(${out} ${libraries} PARENT_SCOPE)
endfunction()

deskora_loaded_libraries(DESKORA_INSTALLED_LIBRARIES ${DESKORA_INSTALLED_PROGRAMS})
set_target_properties(${DESKORA_INSTALLED_PROGRAMS} PROPERTIES INSTALL_RPATH "$ORIGIN/../lib")
set_target_properties(${DESKORA_INSTALLED_LIBRARIES} PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS ${DESKORA_INSTALLED_PROGRAMS} RUNTIME DESTINATION bin)
install(TARGETS ${DESKORA_INSTALLED_LIBRARIES} LIBRARY DESTINATION lib)

# The call flows of ringdesk and linewatch read their prompt files beside the program.
install(FILES telephony/prompts/DKRtele.vap telephony/prompts/dkrsystem.vap DESTINATION bin)
install(DIRECTORY help/ DESTINATION ${DESKORA_SHARE_DIR}/help)
# The demo script finds the demo's data and the help pages beside its own folder, and the
# programs in <prefix>/bin.
install(PROGRAMS scripts/make-demo.sh DESTINATION ${DESKORA_SHARE_DIR}/scripts)
install(FILES data/demo.sql DESTINATION ${DESKORA_SHARE_DIR}/data)
install(DIRECTORY data/reports data/calls DESTINATION ${DESKORA_SHARE_DIR}/data)

# An installation into a new prefix, its programs run by another user of the site.
add_test(NAME tst_install COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/tests/tst_install.sh ${CMAKE_BINARY_DIR} ${CMAKE_COMMAND})
set_tests_properties(tst_install PROPERTIES TIMEOUT 300 ENVIRONMENT "LANG=en_US.UTF-8")
