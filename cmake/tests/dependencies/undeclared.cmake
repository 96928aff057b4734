# The program includes a header of mid, which high links only privately.
include(${CMAKE_CURRENT_LIST_DIR}/fine.cmake)
set(DESKORA_app_SOURCES [[main.cpp;site.cpp]])
