# SPDX-License-Identifier: MIT
# 64-bit Windows: the simulated bench and CI; it cannot hand the driver addresses.
set(QUILLON_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
