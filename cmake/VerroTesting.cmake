# GoogleTest from Debian's sources, built with the project's own compiler so that the Windows
# cross build gets Windows test programs too.
macro(verro_setup_googletest)
  if(NOT TARGET gtest)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  endif()
endmacro()

# verro_add_test(<name> [DISPLAY] SOURCES <files>... LIBS <targets>... [LABELS <labels>...])
# One test program, run by ctest as one test (under Wine in the Windows build). DISPLAY: it needs an
# X display and runs on one of its own under xvfb-run when that exists (else on the one it finds).
function(verro_add_test name)
  cmake_parse_arguments(ARG "DISPLAY" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} verro_options gmock gtest_main Threads::Threads)
  if(ARG_DISPLAY)
    find_program(XVFB_RUN xvfb-run)
  endif()
  if(ARG_DISPLAY AND XVFB_RUN)
    add_test(NAME ${name} COMMAND ${XVFB_RUN} -a -s "-screen 0 1920x1280x24 -noreset" $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
  if(NOT WIN32)
    # Every test program gets a user of its own: cores install factory presets, write settings and
    # read the documents folder, and tests run in parallel.
    set(home ${CMAKE_BINARY_DIR}/test-home/${name})
    file(MAKE_DIRECTORY ${home}/Documents)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT
      "HOME=${home};XDG_CONFIG_HOME=${home}/.config;XDG_DATA_HOME=${home}/.local/share;XDG_DOCUMENTS_DIR=${home}/Documents")
  endif()
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()
