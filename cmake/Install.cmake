# Installing Pavex the way C and C++ libraries install on Linux: the shared
# libraries with their sonames, the public headers, the `pavex` command, a
# CMake package (find_package(Pavex 1.1 CONFIG), targets Pavex::pavex,
# Pavex::automation, Pavex::zavazaz) and pkg-config files (pavex, zavazaz),
# all under the GNU directory layout of the prefix.
#
#   cmake --install BUILD --prefix PREFIX

# The folders are settled in InstallDirs.cmake, before any folder reads them.
include(CMakePackageConfigHelpers)

set(PAVEX_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Pavex)

# ---- Libraries and the command ------------------------------------------
# The libraries a host links, exported with the package.
set_target_properties(pavex_automation PROPERTIES EXPORT_NAME automation)
set(pavex_exported_libraries pavex_library pavex_automation zavazaz)
# The libraries they load at run time, which no host links directly: no
# development symlink, no exported target, and a folder of their own
# (PAVEX_INSTALL_PRIVATE_LIBDIR, LIBDIR/pavex), out of the linker's way.
set(pavex_runtime_libraries pavex_ui)
if(TARGET pavex_ui_qt)
  get_target_property(pavex_ui_qt_type pavex_ui_qt TYPE)
  if(pavex_ui_qt_type MATCHES "^(SHARED|MODULE)_LIBRARY$")
    list(APPEND pavex_runtime_libraries pavex_ui_qt)
  endif()
endif()
# The modules the command loads (the desktop host with the Qt windows, the
# bench's floors on the database servers), beside them.
foreach(pavex_module IN ITEMS pavex_desktop pavex_bench_floors)
  if(TARGET ${pavex_module})
    list(APPEND pavex_runtime_libraries ${pavex_module})
  endif()
endforeach()

# Installed files find each other relative to where they lie, whatever the
# prefix: the public libraries beside each other and the private ones in
# their folder beneath, the private ones beside each other and the public
# ones above, the command both from the binary folder.
file(RELATIVE_PATH pavex_bin_to_lib ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
set_target_properties(${pavex_exported_libraries} PROPERTIES INSTALL_RPATH "$ORIGIN;$ORIGIN/pavex")
set_target_properties(${pavex_runtime_libraries} PROPERTIES INSTALL_RPATH "$ORIGIN;$ORIGIN/..")
set_target_properties(pavex PROPERTIES
  INSTALL_RPATH "$ORIGIN/${pavex_bin_to_lib};$ORIGIN/${pavex_bin_to_lib}/pavex")

install(TARGETS ${pavex_exported_libraries}
        EXPORT PavexTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS ${pavex_runtime_libraries}
        LIBRARY DESTINATION ${PAVEX_INSTALL_PRIVATE_LIBDIR} NAMELINK_SKIP)
install(TARGETS pavex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# ---- Public headers ------------------------------------------------------
# The component's interfaces, the automation layer they are written in, and
# the database-access library's C interface. zavazaz_testing.h is for the
# project's own tests and stays out.
install(FILES ${PROJECT_SOURCE_DIR}/include/pavex/pavex.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/pavex)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/platform/automation/include/pavex/automation
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/pavex
        FILES_MATCHING PATTERN "*.h")
install(FILES ${PROJECT_SOURCE_DIR}/include/zavazaz/zavazaz.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zavazaz)

# ---- CMake package -------------------------------------------------------
install(EXPORT PavexTargets NAMESPACE Pavex:: DESTINATION ${PAVEX_INSTALL_CMAKEDIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/PavexConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/PavexConfig.cmake
                              INSTALL_DESTINATION ${PAVEX_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/PavexConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION}
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/PavexConfig.cmake ${PROJECT_BINARY_DIR}/PavexConfigVersion.cmake
        DESTINATION ${PAVEX_INSTALL_CMAKEDIR})

# ---- pkg-config ----------------------------------------------------------
# Written at install time, so that the prefix in them is the one installed
# into (cmake --install --prefix, or the packaging prefix of CPack).
foreach(pavex_pc IN ITEMS pavex zavazaz)
  install(CODE "
    set(PAVEX_VERSION \"${PROJECT_VERSION}\")
    set(PAVEX_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
    set(PAVEX_INCLUDEDIR \"${CMAKE_INSTALL_INCLUDEDIR}\")
    set(PAVEX_PC_NAME \"${pavex_pc}\")
    set(PAVEX_PC_STAGING \"${PROJECT_BINARY_DIR}/pkgconfig-install\")
    include(\"${CMAKE_CURRENT_LIST_DIR}/WritePkgConfig.cmake\")
    pavex_write_pkg_config(\"${CMAKE_CURRENT_LIST_DIR}/${pavex_pc}.pc.in\")")
endforeach()

# ---- The command's manual page and bash completion -------------------------
install(FILES ${PROJECT_SOURCE_DIR}/docs/man/pavex.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/completions/pavex
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# ---- The example host, for whoever reads the installed documentation -------
install(FILES ${PROJECT_SOURCE_DIR}/examples/host/CMakeLists.txt
              ${PROJECT_SOURCE_DIR}/examples/host/main.cc
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/host)

include(${CMAKE_CURRENT_LIST_DIR}/DebianPackages.cmake)
if(PAVEX_BUILD_TESTS)
  include(${CMAKE_CURRENT_LIST_DIR}/PackagingTests.cmake)
endif()
