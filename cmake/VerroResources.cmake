# Named binary resources compiled into a target.
#
#   verro_embed_resources(<target> NAMES <name>... FILES <file>...)
#
# Windows: a generated .rc file with one RCDATA entry per resource (windres).
# Linux: a generated C++ table of the same names that registers itself with the resource service at
# load time (see src/support/EmbeddedResources.h). Names are looked up case-insensitively.
function(verro_embed_resources target)
  cmake_parse_arguments(ARG "" "" "NAMES;FILES" ${ARGN})
  list(LENGTH ARG_NAMES count)
  list(LENGTH ARG_FILES fileCount)
  if(NOT count EQUAL fileCount)
    message(FATAL_ERROR "verro_embed_resources: NAMES and FILES differ in length")
  endif()
  set(outDir ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources)
  set(absFiles)
  foreach(file IN LISTS ARG_FILES)
    get_filename_component(file ${file} ABSOLUTE)
    list(APPEND absFiles ${file})
  endforeach()
  if(WIN32)
    set(rc "#pragma code_page(65001)\n")
    foreach(i RANGE 1 ${count})
      math(EXPR j "${i} - 1")
      list(GET ARG_NAMES ${j} name)
      list(GET absFiles ${j} file)
      string(APPEND rc "${name} RCDATA \"${file}\"\n")
    endforeach()
    file(WRITE ${outDir}/resources.rc.in "${rc}")
    configure_file(${outDir}/resources.rc.in ${outDir}/resources.rc COPYONLY)
    target_sources(${target} PRIVATE ${outDir}/resources.rc)
    set_source_files_properties(${outDir}/resources.rc PROPERTIES OBJECT_DEPENDS "${absFiles}")
  else()
    set(out ${outDir}/resources.cpp)
    string(REPLACE ";" "|" namesArg "${ARG_NAMES}")
    string(REPLACE ";" "|" filesArg "${absFiles}")
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} "-DNAMES=${namesArg}" "-DFILES=${filesArg}" -DOUT=${out}
              -P ${PROJECT_SOURCE_DIR}/cmake/EmbedResources.cmake
      DEPENDS ${absFiles} ${PROJECT_SOURCE_DIR}/cmake/EmbedResources.cmake
      COMMENT "Embedding resources of ${target}" VERBATIM)
    target_sources(${target} PRIVATE ${out})
  endif()
endfunction()
