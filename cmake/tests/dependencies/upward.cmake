# low links high, which is recorded after it.
include(${CMAKE_CURRENT_LIST_DIR}/fine.cmake)
set(DESKORA_low_SOURCES [[Low.h;Low.cpp;LowUp.cpp]])
set(DESKORA_low_PRIVATE [[high]])
set(DESKORA_high_SOURCES [[High.h]])
set(DESKORA_high_PRIVATE [[]])
