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
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
