# The Debian packages of Pavex, made from the build with
#   cmake --build BUILD --target deb        (into BUILD/debian-packages)
# shaped as Debian ships a library: one runtime package per public library
# named by its soname (libpavex1, libpavex-automation1, libzavazaz1), the
# development package libpavex-dev (headers, CMake and pkg-config files, the
# .so links), the `pavex` command, and pavex-desktop, the desktop host's menu
# entry and icons. cmake/packaging/make_debs.sh installs the build under /usr
# into a staging folder, shares its files out among the packages by where
# they lie, and builds each with dpkg-deb; dpkg-shlibdeps (dpkg-dev) reads
# their dependencies from the binaries.
set(PAVEX_DEBIAN_MAINTAINER "Pavex developers <pavex@example.org>"
    CACHE STRING "The Maintainer field of the Debian packages")
set(PAVEX_DEBIAN_REVISION 1 CACHE STRING "The Debian revision of the packages' version")

set(pavex_deb_environment
    BUILD=${PROJECT_BINARY_DIR}
    SOURCE=${PROJECT_SOURCE_DIR}
    CMAKE=${CMAKE_COMMAND}
    VERSION=${PROJECT_VERSION}-${PAVEX_DEBIAN_REVISION}
    MAINTAINER=${PAVEX_DEBIAN_MAINTAINER}
    LIBDIR=${CMAKE_INSTALL_LIBDIR}
    DOCDIR=${CMAKE_INSTALL_DOCDIR})
add_custom_target(deb
  COMMAND ${CMAKE_COMMAND} -E env ${pavex_deb_environment}
          bash ${CMAKE_CURRENT_LIST_DIR}/packaging/make_debs.sh ${PROJECT_BINARY_DIR}/debian-packages
  COMMENT "Debian packages into ${PROJECT_BINARY_DIR}/debian-packages"
  USES_TERMINAL VERBATIM)
add_dependencies(deb pavex)
