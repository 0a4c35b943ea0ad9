# The editor's art: every image listed in resources/art/manifest.txt becomes a named resource of
# the plug-in file, its 2x art as "<NAME>_2X" and, for the few images with 1x art, "<NAME>", where
# NAME is the image name without ".png" (the resource service ignores letter case). Sets
#   VERRO_ART_RESOURCE_NAMES / VERRO_ART_RESOURCE_FILES  for other programs that embed the art
#   VERRO_ART_MANIFEST_INC  a generated C++ table {"name", width, height, has 1x art} of every image
# The PNG files are committed; scripts/render-art redraws them and the manifest.

set(VERRO_ART_DIR ${PROJECT_SOURCE_DIR}/resources/art)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VERRO_ART_DIR}/manifest.txt)
file(STRINGS ${VERRO_ART_DIR}/manifest.txt artLines REGEX "^[^#]")
set(VERRO_ART_RESOURCE_NAMES)
set(VERRO_ART_RESOURCE_FILES)
set(artTable "")
foreach(line IN LISTS artLines)
  if(NOT line MATCHES "^([A-Za-z0-9_]+(\\.png)?) \\| ([0-9]+)x([0-9]+) \\| [^ |]+ \\| (1x,2x|2x) \\|")
    message(FATAL_ERROR "resources/art/manifest.txt: unreadable line: ${line}")
  endif()
  set(name ${CMAKE_MATCH_1})
  set(width ${CMAKE_MATCH_3})
  set(height ${CMAKE_MATCH_4})
  set(art ${CMAKE_MATCH_5})
  string(REGEX REPLACE "\\.png$" "" base "${name}")
  string(TOUPPER "${base}" upper)
  list(APPEND VERRO_ART_RESOURCE_NAMES ${upper}_2X)
  list(APPEND VERRO_ART_RESOURCE_FILES ${VERRO_ART_DIR}/png/${base}_2x.png)
  set(has1x false)
  if(art STREQUAL "1x,2x")
    list(APPEND VERRO_ART_RESOURCE_NAMES ${upper})
    list(APPEND VERRO_ART_RESOURCE_FILES ${VERRO_ART_DIR}/png/${base}.png)
    set(has1x true)
  endif()
  string(APPEND artTable "{\"${name}\", ${width}, ${height}, ${has1x}},\n")
endforeach()
set(VERRO_ART_MANIFEST_INC ${CMAKE_BINARY_DIR}/generated/art/ArtManifest.inc)
file(CONFIGURE OUTPUT ${VERRO_ART_MANIFEST_INC} CONTENT "// Generated from resources/art/manifest.txt: do not edit.\n${artTable}")

set_property(GLOBAL APPEND PROPERTY VERRO_PLUGIN_RESOURCE_NAMES ${VERRO_ART_RESOURCE_NAMES})
set_property(GLOBAL APPEND PROPERTY VERRO_PLUGIN_RESOURCE_FILES ${VERRO_ART_RESOURCE_FILES})
