# high links side, of which it includes nothing.
include(${CMAKE_CURRENT_LIST_DIR}/fine.cmake)
set(DESKORA_high_PRIVATE [[mid;side]])
