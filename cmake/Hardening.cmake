# SPDX-License-Identifier: MIT
# Release builds, and so the packages, get the hardening Debian builds its
# own packages with: checked buffer functions, stack protection, a program
# that loads at a random address, and relocations read-only after start.
# For ELF targets only; the Windows programs are PE files.
set(hardened_types Release RelWithDebInfo MinSizeRel)
if(CMAKE_BUILD_TYPE IN_LIST hardened_types AND NOT WIN32)
  set(hardening_default ON)
else()
  set(hardening_default OFF)
endif()
option(QUILLON_HARDENING "Build with the hardening flags" ${hardening_default})
if(QUILLON_HARDENING)
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  # Some compilers define their own level: this one holds.
  add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -fstack-protector-strong)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
