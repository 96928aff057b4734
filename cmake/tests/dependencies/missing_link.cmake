# high includes mid's header without linking anything that brings it.
include(${CMAKE_CURRENT_LIST_DIR}/fine.cmake)
set(DESKORA_high_PRIVATE [[low]])
