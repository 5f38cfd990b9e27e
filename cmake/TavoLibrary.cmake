# One library of the program, with the two things that keep the layers apart:
#
# - its own include root: INCLUDE_AS <name> makes build/include/<library>/<name> a link to the
#   library's folder, so a consumer reaches `<name>/Header.h` only when it links the library
#   (INCLUDE_DIR <dir> uses a folder as it is, for the subsystems' bare header names);
# - a link check: the library's objects, all of them, are also linked into a shared library
#   with -Wl,--no-undefined against only what it declares in DEPENDS/PRIVATE_DEPENDS. A call
#   into anything it does not declare (a widget from a library that links Qt Core only)
#   leaves an undefined symbol and fails the build;
# - no widget below the windows: a library not marked WINDOWS is a rules library, and the build
#   fails when its link check loads libQt6Widgets, directly or through another library
#   (ldd; cmake/SemWidgets.cmake).
#
# tavo_library(<name> [WINDOWS] [INCLUDE_AS <name> | INCLUDE_DIR <dir>] SOURCES ...
#              [DEPENDS ...] [PRIVATE_DEPENDS ...])
function(tavo_library name)
  cmake_parse_arguments(ARG "WINDOWS" "INCLUDE_AS;INCLUDE_DIR" "SOURCES;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  if(ARG_INCLUDE_AS)
    set(root "${CMAKE_BINARY_DIR}/include/${name}")
    file(MAKE_DIRECTORY "${root}")
    file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${root}/${ARG_INCLUDE_AS}" SYMBOLIC)
    target_include_directories(${name} PUBLIC "${root}")
  elseif(ARG_INCLUDE_DIR)
    target_include_directories(${name} PUBLIC "${ARG_INCLUDE_DIR}")
  endif()
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})

  set(empty "${CMAKE_BINARY_DIR}/linkcheck/empty.cpp")
  if(NOT EXISTS "${empty}")
    file(WRITE "${empty}" "// The link checks' own source: every object comes from the library checked.\n")
  endif()
  add_library(${name}_linkcheck SHARED "${empty}")
  target_link_libraries(${name}_linkcheck PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}>")
  target_link_options(${name}_linkcheck PRIVATE -Wl,--no-undefined)
  set_target_properties(${name}_linkcheck PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/linkcheck")
  if(NOT ARG_WINDOWS)
    add_custom_command(TARGET ${name}_linkcheck POST_BUILD
      COMMAND ${CMAKE_COMMAND} -DLINKCHECK=$<TARGET_FILE:${name}_linkcheck>
              -P "${PROJECT_SOURCE_DIR}/cmake/SemWidgets.cmake"
      VERBATIM)
  endif()
endfunction()
