# The dialogs' resources: res/Dialogs.rc, included by res/Quorva.rc. Their pictures come with the
# program's other artwork (res/gen_art.pl).
set_property(SOURCE "${QV_RC}" APPEND PROPERTY OBJECT_DEPENDS "${CMAKE_SOURCE_DIR}/res/Dialogs.rc")
# The picker of Windows users and groups finds netapi32.dll when it is first opened (the library
# and the network libraries it brings are not needed to start).
