# SPDX-License-Identifier: MIT
# 32-bit Windows: the program for the board driver, whose requests carry
# 4-byte addresses.
set(QUILLON_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
set(CMAKE_SYSTEM_PROCESSOR i686)
