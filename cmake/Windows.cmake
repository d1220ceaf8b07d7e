# Windows build (mingw-w64): the Win32 library, Quorva64.exe, qvc.exe and the tests run under Wine.
enable_language(RC)
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -c 65001 -I${QV_GEN_DIR} -I${CMAKE_SOURCE_DIR}/res -I${CMAKE_SOURCE_DIR}")
set(QV_WIN_LINK -static -static-libgcc -static-libstdc++)
# mpr.dll and netapi32.dll are found when first needed, so that start-up does not load them and the
# network libraries they bring.
set(QV_WIN_LIBS comctl32 comdlg32 shell32 shlwapi ole32 oleaut32 uuid advapi32 user32 gdi32 version)

add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601)

add_library(qvwin STATIC ${QV_WIN_SOURCES})
target_link_libraries(qvwin PUBLIC qvcore ${QV_WIN_LIBS})
target_compile_options(qvwin PRIVATE ${QV_WARNINGS})
add_dependencies(qvwin qv_strings)

set(QV_RC "${CMAKE_SOURCE_DIR}/res/Quorva.rc")
set_source_files_properties(${QV_RC} PROPERTIES OBJECT_DEPENDS
  "${QV_ART_FILES};${QV_GEN_DIR}/strings.rc;${QV_GEN_DIR}/Quorva.ico;${CMAKE_SOURCE_DIR}/res/resource.h;${CMAKE_SOURCE_DIR}/res/Quorva.manifest;${CMAKE_SOURCE_DIR}/res/Pickers.rc")

add_executable(Quorva64 WIN32 "${CMAKE_SOURCE_DIR}/app/win/Main_win.cpp" ${QV_RC})
add_dependencies(Quorva64 qv_strings qv_art)
target_link_libraries(Quorva64 PRIVATE qvwin ${QV_WIN_LINK})
target_compile_options(Quorva64 PRIVATE ${QV_WARNINGS})

# GoogleTest cross-built from Debian's sources.
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)

file(GLOB_RECURSE QV_WIN_TESTS CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/win/*.cpp")
add_executable(win_tests ${QV_WIN_TESTS} ${QV_RC})
add_dependencies(win_tests qv_strings qv_art)
target_link_libraries(win_tests PRIVATE qvwin gtest gmock ${QV_WIN_LINK})
target_include_directories(win_tests PRIVATE "${CMAKE_SOURCE_DIR}/tests/win")
target_compile_options(win_tests PRIVATE ${QV_WARNINGS})

if(EXISTS "${CMAKE_SOURCE_DIR}/cli/CMakeLists.txt")
  add_subdirectory(cli)
endif()

# The installer test's helper: starts the installed program from its shortcut and answers its
# first-start questions (scripts/installer-test.sh).
add_executable(installer_probe "${CMAKE_SOURCE_DIR}/tests/installer/InstallerProbe_win.cpp")
target_include_directories(installer_probe PRIVATE "${CMAKE_SOURCE_DIR}")
target_link_libraries(installer_probe PRIVATE ole32 uuid user32 ${QV_WIN_LINK} -municode)
target_compile_options(installer_probe PRIVATE ${QV_WARNINGS} -municode)

include(cmake/Dialogs.cmake)
include(cmake/Splash.cmake)
