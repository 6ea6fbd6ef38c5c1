include(GoogleTest)

# Python interpreter with openpyxl: Debian's own, not a version manager's.
set(DEBIAN_PYTHON "/usr/bin/python3" CACHE FILEPATH "Debian's python3 with python3-openpyxl")

# add_unit_test(NAME SOURCES... LIBS ...)
# Natively each GoogleTest case becomes a CTest test. Under the Wine emulator
# a process start is expensive, so the whole executable is one CTest test.
function(add_unit_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main)
  if(WIN32)
    # Tests are console programs so that their output reaches CTest.
    target_link_options(${name} PRIVATE -mconsole)
  endif()
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${name} COMMAND ${name})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
  endif()
endfunction()

# add_delivery_check(TARGET) — a Windows deliverable is of the build's machine,
# built for the GUI subsystem and linked statically.
function(add_delivery_check target)
  if(NOT WIN32)
    return()
  endif()
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
    set(machine x86-64)
  else()
    set(machine i386)
  endif()
  add_test(NAME ${target}_is_a_static_gui_executable
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-windows-executable
            ${CMAKE_OBJDUMP} $<TARGET_FILE:${target}> ${machine})
endfunction()

# add_test_tool(NAME SOURCES... LIBS ...) — a small program that scripted
# tests or benchmarks drive; a console program on Windows too, so that its
# output reaches the script.
function(add_test_tool name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS})
  if(WIN32)
    target_link_options(${name} PRIVATE -mconsole)
  endif()
endfunction()
