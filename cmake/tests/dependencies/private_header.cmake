# mid's header includes low's, but mid links low privately: its users could not compile it.
include(${CMAKE_CURRENT_LIST_DIR}/fine.cmake)
set(DESKORA_mid_PUBLIC [[]])
set(DESKORA_mid_PRIVATE [[low]])
