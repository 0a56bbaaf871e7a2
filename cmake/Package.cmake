# The Debian package of Pavex, made in the build folder with
#   cpack -G DEB
# It holds what `cmake --install` installs, under /usr. Its dependencies are
# read from the installed binaries by dpkg-shlibdeps (Debian's dpkg-dev) when
# that is there (SQLite, unixODBC, ICU, and Qt 6 when the window backend is
# built), else written out here for Debian 12.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pavex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "in-process cross-system search component for office-automation hosts")
set(CPACK_PACKAGE_DESCRIPTION
    "Pavex searches every business system an office host registers for one phrase and\n"
    "reports each found value as an event. The package holds the component library\n"
    "(libpavex), the automation layer (libpavex-automation), the database-access\n"
    "library (libzavazaz, SQLite and ODBC), their headers, CMake and pkg-config files,\n"
    "and the `pavex` command.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(PAVEX_PACKAGE_MAINTAINER "Pavex developers <pavex@localhost>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT "${PAVEX_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
# Debian ships binaries stripped; the debugging information stays in the build.
set(CPACK_STRIP_FILES ON)
# A shlibs file, so that packages built against these libraries depend on
# this package by dpkg-shlibdeps in their turn.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")

find_program(PAVEX_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(PAVEX_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  string(REGEX MATCH "^[0-9]+" pavex_icu_major "${ICU_VERSION}")
  set(pavex_depends libc6 libstdc++6 libgcc-s1 libsqlite3-0 libodbc2 libicu${pavex_icu_major})
  if(TARGET pavex_ui_qt)
    list(APPEND pavex_depends libqt6core6 libqt6gui6 libqt6widgets6)
  endif()
  string(JOIN ", " CPACK_DEBIAN_PACKAGE_DEPENDS ${pavex_depends})
endif()
if(TARGET pavex_ui_qt)
  # The windows' font "宋体" falls back to an installed CJK font.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-zenhei | fonts-noto-cjk")
endif()

include(CPack)
