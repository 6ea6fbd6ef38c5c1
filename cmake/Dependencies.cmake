# Third-party libraries, all from Debian packages (see scripts/setup).
#
# Native builds use the system's development packages. The Windows builds
# use the mingw-w64 packages of zlib and libgcrypt, and compile pugixml and
# GoogleTest from the sources that Debian ships.

set(GTEST_SOURCE_DIR "/usr/src/googletest" CACHE PATH "GoogleTest sources (Debian package googletest)")
set(PUGIXML_SOURCE_DIR "" CACHE PATH "pugixml sources for cross builds (fetched by scripts/setup)")

if(WIN32)
  # Static archives only (not the .dll.a import libraries that the platform
  # files prefer): the executables must not need DLLs beside them.
  set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
  set(ZLIB_USE_STATIC_LIBS ON)
endif()

# GoogleTest is always built from source so that all builds use the same code.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(${GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/_deps/googletest EXCLUDE_FROM_ALL)

find_package(ZLIB REQUIRED)

# The Windows builds compile pugixml, and so does the fuzz build, so that the
# fuzzer sees its branches.
if(CMAKE_CROSSCOMPILING OR KORVANE_FUZZ)
  if(NOT EXISTS "${PUGIXML_SOURCE_DIR}/src/pugixml.cpp")
    message(FATAL_ERROR "pugixml sources not found in '${PUGIXML_SOURCE_DIR}'; run scripts/setup")
  endif()
  add_library(pugixml STATIC "${PUGIXML_SOURCE_DIR}/src/pugixml.cpp")
  target_include_directories(pugixml SYSTEM PUBLIC "${PUGIXML_SOURCE_DIR}/src")
  add_library(pugixml::pugixml ALIAS pugixml)
else()
  find_package(pugixml REQUIRED)
  if(NOT TARGET pugixml::pugixml)
    add_library(pugixml::pugixml ALIAS pugixml)
  endif()
endif()

# libgcrypt with its companion libgpg-error.
find_path(GCRYPT_INCLUDE_DIR gcrypt.h REQUIRED)
find_library(GCRYPT_LIBRARY NAMES gcrypt REQUIRED)
find_library(GPG_ERROR_LIBRARY NAMES gpg-error REQUIRED)
add_library(gcrypt::gcrypt INTERFACE IMPORTED)
set_target_properties(gcrypt::gcrypt PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${GCRYPT_INCLUDE_DIR}"
  INTERFACE_LINK_LIBRARIES "${GCRYPT_LIBRARY};${GPG_ERROR_LIBRARY}")
if(WIN32)
  set_property(TARGET gcrypt::gcrypt APPEND PROPERTY INTERFACE_LINK_LIBRARIES ws2_32)
endif()
