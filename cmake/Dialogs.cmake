# The dialogs' resources: res/Dialogs.rc (included by res/Quorva.rc) and the check lists' state
# pictures drawn by res/gen_checklist.pl.
add_custom_command(
  OUTPUT "${QV_GEN_DIR}/PermissionStates.bmp"
  COMMAND perl "${CMAKE_SOURCE_DIR}/res/gen_checklist.pl" "${QV_GEN_DIR}/PermissionStates.bmp"
  DEPENDS "${CMAKE_SOURCE_DIR}/res/gen_checklist.pl"
  COMMENT "Drawing the check list pictures")
add_custom_target(qv_dialog_art DEPENDS "${QV_GEN_DIR}/PermissionStates.bmp")
set_property(SOURCE "${QV_RC}" APPEND PROPERTY OBJECT_DEPENDS
  "${CMAKE_SOURCE_DIR}/res/Dialogs.rc" "${QV_GEN_DIR}/PermissionStates.bmp")
add_dependencies(Quorva64 qv_dialog_art)
add_dependencies(win_tests qv_dialog_art)
# The picker of Windows users and groups finds netapi32.dll when it is first opened (the library
# and the network libraries it brings are not needed to start).
