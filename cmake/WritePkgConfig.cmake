# Runs at install time (install(CODE) in Install.cmake): writes a pkg-config
# file for the prefix being installed into and installs it as any other file
# (DESTDIR, the install manifest and the "Installing:" line included).
#
# pavex_write_pkg_config(TEMPLATE) reads PAVEX_VERSION, PAVEX_LIBDIR and
# PAVEX_INCLUDEDIR (GNUInstallDirs values, relative or absolute),
# PAVEX_PC_NAME and PAVEX_PC_STAGING (a folder of the build to write the
# file in first), and fills @prefix@, @libdir@, @includedir@ and
# @PAVEX_VERSION@ of TEMPLATE.
function(pavex_write_pkg_config template)
  set(prefix "${CMAKE_INSTALL_PREFIX}")
  foreach(kind IN ITEMS LIBDIR INCLUDEDIR)
    if(IS_ABSOLUTE "${PAVEX_${kind}}")
      set(full_${kind} "${PAVEX_${kind}}")
      set(pc_${kind} "${PAVEX_${kind}}")
    else()
      set(full_${kind} "${prefix}/${PAVEX_${kind}}")
      set(pc_${kind} "\${prefix}/${PAVEX_${kind}}")
    endif()
  endforeach()
  set(libdir "${pc_LIBDIR}")
  set(includedir "${pc_INCLUDEDIR}")

  file(READ "${template}" text)
  string(CONFIGURE "${text}" text @ONLY)
  set(written "${PAVEX_PC_STAGING}/${PAVEX_PC_NAME}.pc")
  file(WRITE "${written}" "${text}")
  file(INSTALL DESTINATION "${full_LIBDIR}/pkgconfig" TYPE FILE FILES "${written}")
  set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
endfunction()
