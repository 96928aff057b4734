# high links mid publicly, though its header includes nothing of mid.
include(${CMAKE_CURRENT_LIST_DIR}/fine.cmake)
set(DESKORA_high_PUBLIC [[mid]])
set(DESKORA_high_PRIVATE [[]])
