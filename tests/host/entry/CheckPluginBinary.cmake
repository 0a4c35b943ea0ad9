# Checks what the built plug-in file exports and, on Windows, which DLLs it imports:
#   cmake -DPLUGIN=<file> -DTOOL=<nm or objdump> -DWINDOWS=<ON|OFF> -P CheckPluginBinary.cmake
# A host needs exactly one exported symbol, clap_entry; a Windows plug-in that needs DLLs beside the
# system's (the MinGW C++ runtime, winpthread, zlib) fails to load on a musician's machine.

cmake_minimum_required(VERSION 3.25)

if(WINDOWS)
  execute_process(COMMAND ${TOOL} -p ${PLUGIN} OUTPUT_VARIABLE dump RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TOOL} failed on ${PLUGIN}")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
  set(system kernel32 user32 gdi32 shell32 comdlg32 ole32 oleaut32 advapi32 version msvcrt opengl32 winmm
             dwmapi shlwapi comctl32 imm32 uxtheme shcore)
  foreach(line IN LISTS imports)
    string(REGEX REPLACE "DLL Name: ([^ \r]+)\\.[dD][lL][lL].*" "\\1" name "${line}")
    string(TOLOWER "${name}" name)
    if(NOT name IN_LIST system AND NOT name MATCHES "^api-ms-win-")
      message(FATAL_ERROR "the plug-in imports ${name}.dll, which is not part of Windows")
    endif()
  endforeach()
  string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table[^\n]*\n(([ \t]+\\[[^\n]+\n)*)" table "${dump}")
  string(REGEX MATCHALL "\\] [A-Za-z_][A-Za-z0-9_@]*" exports "${CMAKE_MATCH_1}")
  list(TRANSFORM exports REPLACE "^\\] " "")
else()
  execute_process(COMMAND ${TOOL} -D --defined-only ${PLUGIN} OUTPUT_VARIABLE dump RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TOOL} failed on ${PLUGIN}")
  endif()
  string(REGEX MATCHALL "[^\n]+" lines "${dump}")
  set(exports)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] +" "" name "${line}")
    list(APPEND exports ${name})
  endforeach()
endif()

if(NOT exports STREQUAL "clap_entry")
  message(FATAL_ERROR "the plug-in must export only clap_entry; it exports: ${exports}")
endif()
message(STATUS "${PLUGIN}: exports clap_entry only")
