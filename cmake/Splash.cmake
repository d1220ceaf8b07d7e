# The splash picture (res/gen_splash.pl) and the resource scripts of the wizard and the About box.
add_custom_command(
  OUTPUT "${QV_GEN_DIR}/splash.bmp"
  COMMAND perl "${CMAKE_SOURCE_DIR}/res/gen_splash.pl" "${QV_GEN_DIR}/splash.bmp"
  DEPENDS "${CMAKE_SOURCE_DIR}/res/gen_splash.pl"
  COMMENT "Drawing the splash picture")
add_custom_target(qv_splash_art DEPENDS "${QV_GEN_DIR}/splash.bmp")
set_property(SOURCE "${QV_RC}" APPEND PROPERTY OBJECT_DEPENDS
  "${CMAKE_SOURCE_DIR}/res/Wizard.rc" "${CMAKE_SOURCE_DIR}/res/About.rc" "${QV_GEN_DIR}/splash.bmp")
add_dependencies(Quorva64 qv_splash_art)
add_dependencies(win_tests qv_splash_art)
