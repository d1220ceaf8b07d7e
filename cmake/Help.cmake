# The help file: the user's guide pages in help/ compiled into Quorva.chm beside the program
# (chmcmd of Debian's fp-utils). Both worlds build it: the native tests check its pages.
find_program(QV_CHMCMD NAMES chmcmd chmcmd-3.2.2)
find_program(QV_CHMLS NAMES chmls chmls-3.2.2)
if(NOT QV_CHMCMD OR NOT QV_CHMLS)
  message(FATAL_ERROR "chmcmd and chmls are missing: install Debian's fp-utils (scripts/setup.sh does)")
endif()
file(GLOB QV_HELP_SOURCES CONFIGURE_DEPENDS
  "${CMAKE_SOURCE_DIR}/help/*.htm" "${CMAKE_SOURCE_DIR}/help/*.css"
  "${CMAKE_SOURCE_DIR}/help/*.hhp" "${CMAKE_SOURCE_DIR}/help/*.hhc" "${CMAKE_SOURCE_DIR}/help/*.hhk")
set(QV_HELP_FILE "${CMAKE_BINARY_DIR}/Quorva.chm")
set(QV_HELP_WORK "${CMAKE_BINARY_DIR}/help")
# chmcmd writes the file beside the project; a copy of the sources keeps the tree clean.
add_custom_command(
  OUTPUT "${QV_HELP_FILE}"
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${QV_HELP_WORK}"
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_SOURCE_DIR}/help" "${QV_HELP_WORK}"
  COMMAND ${CMAKE_COMMAND} -E chdir "${QV_HELP_WORK}" "${QV_CHMCMD}" --verbosity 1 Quorva.hhp
  COMMAND ${CMAKE_COMMAND} -E copy "${QV_HELP_WORK}/Quorva.chm" "${QV_HELP_FILE}"
  DEPENDS ${QV_HELP_SOURCES}
  COMMENT "Compiling the help file Quorva.chm")
add_custom_target(qv_help ALL DEPENDS "${QV_HELP_FILE}")
