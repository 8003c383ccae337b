# One static library per source folder, its sources listed in the folder's
# CMakeLists.txt, so that a file joins a target only where it is named.
#   pomarel_add_library(name SOURCES a.cpp a.h ... DEPS pomarel_platform_core Qt5::Core)
function(pomarel_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "pomarel_add_library(${name}) lists no SOURCES")
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# One QtTest executable per class or behaviour group.
#   pomarel_add_test(test_name SOURCES a.cpp LIBS pomarel_services [GUI | WIDGETS] [XVFB] [TIMEOUT s] [LABELS l])
# Every test gets the core part of tests/support; GUI adds its GUI part
# (POMAREL_TEST_GUI_MAIN, X screenshots), WIDGETS its widget part
# (POMAREL_TEST_MAIN, the dialog answerer) as well.
# XVFB tests run against the shared Xvfb fixture (DISPLAY is set for them);
# the others run on the offscreen platform.
function(pomarel_add_test name)
  cmake_parse_arguments(ARG "GUI;WIDGETS;XVFB" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  # The sandbox guard comes first so that it runs before the test's own statics.
  add_executable(${name} ${PROJECT_SOURCE_DIR}/tests/support/guard/sandboxguard.cpp ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
  if(ARG_WIDGETS)
    set(support pomarel_widgettestsupport)
  elseif(ARG_GUI)
    set(support pomarel_guitestsupport)
  else()
    set(support pomarel_testsupport)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} ${support} Qt5::Test)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  if(ARG_XVFB)
    add_test(NAME ${name}
             COMMAND ${CMAKE_SOURCE_DIR}/tests/support/with-xvfb-display.sh
                     ${CMAKE_BINARY_DIR}/xvfb-display $<TARGET_FILE:${name}>)
    # One display for all: a window of one test must not cover what another
    # reads off the screen, so these tests take turns.
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED xvfb RESOURCE_LOCK xvfb-screen)
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS "${ARG_LABELS}")
  # QtTest's own watchdog aborts a test function after five minutes, which a
  # slow function reaches on a busy machine; CTest's time-out stays the one guard.
  math(EXPR function_timeout_ms "${ARG_TIMEOUT} * 1000")
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT QTEST_FUNCTION_TIMEOUT=${function_timeout_ms})
endfunction()
