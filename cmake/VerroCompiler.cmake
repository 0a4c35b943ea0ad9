# Warnings and sanitizers shared by every target of the project. Sanitizer builds keep line tables only
# (-g1): reports still name file and line, and the builds compile about a third faster than with -g.
add_library(verro_options INTERFACE)
target_include_directories(verro_options INTERFACE ${PROJECT_SOURCE_DIR}/src)
target_compile_options(verro_options INTERFACE -Wall -Wextra -Wno-unused-parameter)
if(VERRO_WERROR)
  target_compile_options(verro_options INTERFACE -Werror)
endif()
if(WIN32)
  # Windows 7 API level and UTF-16 Win32 calls; the plug-in links its runtime statically.
  target_compile_definitions(verro_options INTERFACE _WIN32_WINNT=0x0601 WINVER=0x0601 UNICODE _UNICODE NOMINMAX
                                                    WIN32_LEAN_AND_MEAN)
endif()
if(VERRO_SANITIZE)
  target_compile_options(verro_options INTERFACE -fsanitize=${VERRO_SANITIZE} -fno-omit-frame-pointer -g1)
  target_link_options(verro_options INTERFACE -fsanitize=${VERRO_SANITIZE})
  if(VERRO_SANITIZE MATCHES "undefined")
    target_compile_options(verro_options INTERFACE -fno-sanitize-recover=undefined)
  endif()
endif()

# Link options of a shipped plug-in binary: every symbol resolved at link time, immediate binding,
# only clap_entry exported, and on Windows a runtime that needs no DLLs beside the system ones.
function(verro_plugin_link_options target)
  if(WIN32)
    target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++ -Wl,--no-undefined)
  elseif(VERRO_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # Clang links a sanitizer's runtime into the executable only; the plug-in finds it in its host.
    target_link_options(${target} PRIVATE -Wl,-z,now)
  else()
    target_link_options(${target} PRIVATE -Wl,--no-undefined -Wl,-z,now -Wl,-z,defs)
  endif()
endfunction()
