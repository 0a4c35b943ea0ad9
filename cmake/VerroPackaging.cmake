# What a user installs: the plug-in file stripped of its debug information (kept beside it in a
# separate file that debuggers find through the file's debug link), the user manual when
# docs/manual/ holds one, and the packages that carry them.
#
#   Linux  `cmake --install build/native --prefix /usr` and the .deb: <prefix>/lib/clap/Verro.clap,
#          the manual in <prefix>/share/doc/verro/manual. The .tar.gz (component "user"): Verro.clap
#          and "Verro Manual" at its top, to unpack into ~/.clap.
#   Windows the .zip (component "user"): Verro.clap and "Verro Manual", for the Common Files CLAP
#          folder; the NSIS installer (target verro_installer) installs them there.
#   Both   component "debug": the debug file, for symbolising crash reports; never shipped to users.
#
# scripts/package builds all of them; docs/packaging.md describes them.

set(VERRO_RELEASE_DIR ${CMAKE_BINARY_DIR}/release)
set(releasePlugin ${VERRO_RELEASE_DIR}/Verro.clap)
set(releaseDebug ${VERRO_RELEASE_DIR}/Verro.clap.debug)
add_custom_command(OUTPUT ${releasePlugin} ${releaseDebug}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VERRO_RELEASE_DIR}
  COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:Verro> Verro.clap.debug
  COMMAND ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=Verro.clap.debug $<TARGET_FILE:Verro> Verro.clap
  DEPENDS Verro
  WORKING_DIRECTORY ${VERRO_RELEASE_DIR}
  COMMENT "Stripping Verro.clap (debug information into Verro.clap.debug)" VERBATIM)
add_custom_target(verro_release_files ALL DEPENDS ${releasePlugin} ${releaseDebug})

# The manual, once there is one (any file but the folder's own notes).
set(manualDir ${PROJECT_SOURCE_DIR}/docs/manual)
file(GLOB manualFiles ${manualDir}/*)
list(FILTER manualFiles EXCLUDE REGEX "/(README|\\.)[^/]*$")
set(manualPatterns PATTERN "README*" EXCLUDE PATTERN ".*" EXCLUDE)

if(WIN32)
  install(FILES ${releasePlugin} DESTINATION . COMPONENT user)
  if(manualFiles)
    install(DIRECTORY ${manualDir}/ DESTINATION "Verro Manual" COMPONENT user ${manualPatterns})
  endif()
else()
  install(FILES ${releasePlugin} DESTINATION lib/clap COMPONENT system)
  install(FILES ${releasePlugin} DESTINATION . COMPONENT user EXCLUDE_FROM_ALL)
  if(manualFiles)
    install(DIRECTORY ${manualDir}/ DESTINATION share/doc/verro/manual COMPONENT system ${manualPatterns})
    install(DIRECTORY ${manualDir}/ DESTINATION "Verro Manual" COMPONENT user EXCLUDE_FROM_ALL ${manualPatterns})
  endif()
endif()
install(FILES ${releaseDebug} DESTINATION . COMPONENT debug EXCLUDE_FROM_ALL)

# Packages. File names carry the one version: Verro-1.2.0-linux-x86_64.tar.gz, verro_1.2.0_amd64.deb,
# Verro-1.2.0-windows-x64.zip, Verro-1.2.0-windows-x64-setup.exe.
if(WIN32)
  set(VERRO_PACKAGE_PLATFORM windows-x64)
else()
  set(VERRO_PACKAGE_PLATFORM linux-x86_64)
endif()
set(VERRO_PACKAGE_BASENAME Verro-${VERRO_VERSION}-${VERRO_PACKAGE_PLATFORM})

set(CPACK_PACKAGE_NAME Verro)
set(CPACK_PACKAGE_VENDOR Drovanell)
set(CPACK_PACKAGE_VERSION ${VERRO_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Verro, an algorithmic reverb (CLAP plug-in)")
set(CPACK_PACKAGE_HOMEPAGE_URL ${VERRO_WEBSITE_URL})
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_ARCHIVE_USER_FILE_NAME ${VERRO_PACKAGE_BASENAME})
set(CPACK_ARCHIVE_DEBUG_FILE_NAME ${VERRO_PACKAGE_BASENAME}-debug)
set(CPACK_DEBIAN_PACKAGE_NAME verro)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Drovanell <support@drovanell.com>")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Verro, an algorithmic reverb (CLAP plug-in)
 Installs Verro.clap into /usr/lib/clap, where CLAP hosts find it.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /)
# Per generator: which components and where (the .deb under /usr, archives at their top).
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/VerroCPackOptions.cmake)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)
include(CPack)

# The Windows installer: the "user" component staged, then NSIS (makensis, Debian's nsis package).
if(WIN32)
  find_program(VERRO_MAKENSIS makensis)
  if(VERRO_MAKENSIS)
    set(stage ${CMAKE_BINARY_DIR}/installer-stage)
    set(installer ${CMAKE_BINARY_DIR}/packages/${VERRO_PACKAGE_BASENAME}-setup.exe)
    set(VERRO_INSTALLER_MANUAL "")
    if(manualFiles)
      # The manual, and where the editor's Help Topics finds it ("HelpFileName" of the product key).
      set(VERRO_INSTALLER_MANUAL "SetOutPath \"$INSTDIR\\Verro Manual\"\n  File /r \"${stage}/Verro Manual/*\"\n  WriteRegStr HKLM \"\${PRODUCT_KEY}\" \"HelpFileName\" \"$INSTDIR\\Verro Manual\\index.html\"")
    endif()
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/Verro.nsi.in ${CMAKE_BINARY_DIR}/Verro.nsi @ONLY)
    add_custom_target(verro_installer
      COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
      COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${stage} --component user
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packages
      COMMAND ${VERRO_MAKENSIS} -V2 -NOCD ${CMAKE_BINARY_DIR}/Verro.nsi
      DEPENDS verro_release_files
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      COMMENT "Building ${VERRO_PACKAGE_BASENAME}-setup.exe" VERBATIM)
  endif()
endif()
