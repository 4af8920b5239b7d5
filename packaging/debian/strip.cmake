# SPDX-License-Identifier: MIT
# Run by CPack before it packs: strips the programs as Debian's own tools
# do, without the compiler's notes that stripping alone leaves.
file(GLOB_RECURSE files LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file ${files})
  file(READ ${file} magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46" AND NOT IS_SYMLINK ${file})
    execute_process(COMMAND ${CPACK_QUILLON_STRIP} --remove-section=.comment --remove-section=.note --strip-unneeded
                            ${file} COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
