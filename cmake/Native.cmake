# Native (Linux) build: portable libraries, their unit tests, the command-line tool, fuzzers and
# benchmarks.
enable_testing()
find_package(GTest REQUIRED)

file(GLOB_RECURSE QV_UNIT_TESTS CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/unit/*.cpp")
add_executable(unit_tests ${QV_UNIT_TESTS})
target_link_libraries(unit_tests PRIVATE qvcore GTest::gtest GTest::gtest_main GTest::gmock)
target_compile_options(unit_tests PRIVATE ${QV_WARNINGS})
target_compile_definitions(unit_tests PRIVATE QV_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures"
                                             QV_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                             QV_HELP_FILE="${QV_HELP_FILE}" QV_CHMLS="${QV_CHMLS}")
add_dependencies(unit_tests qv_help)

if(EXISTS "${CMAKE_SOURCE_DIR}/cli/CMakeLists.txt")
  add_subdirectory(cli)
endif()
if(EXISTS "${CMAKE_SOURCE_DIR}/tests/bench/CMakeLists.txt")
  add_subdirectory(tests/bench)
endif()
if(QV_FUZZ AND EXISTS "${CMAKE_SOURCE_DIR}/tests/fuzz/CMakeLists.txt")
  add_subdirectory(tests/fuzz)
endif()
