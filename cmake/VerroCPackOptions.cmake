# Read by CPack once per generator (CPACK_PROJECT_CONFIG_FILE).
if(CPACK_GENERATOR STREQUAL "DEB")
  # The default install (component "system"), under /usr.
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
else()
  # Archives hold the user's layout, or the debug file with `-D VERRO_PACKAGE_COMPONENT=debug`.
  if(NOT VERRO_PACKAGE_COMPONENT)
    set(VERRO_PACKAGE_COMPONENT user)
  endif()
  set(CPACK_COMPONENTS_ALL ${VERRO_PACKAGE_COMPONENT})
endif()
