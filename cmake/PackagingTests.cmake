# The packaging tests (ctest -L packaging): the build installed into a
# temporary prefix and consumed from there by the example host, once through
# find_package(Pavex) and once through pkg-config alone; and the Debian
# packages, installed into a throwaway root and run from there. Each works in
# BUILD/packaging-work/NAME.
set(pavex_packaging_environment
    BUILD=${PROJECT_BINARY_DIR}
    SOURCE=${PROJECT_SOURCE_DIR}
    CMAKE=${CMAKE_COMMAND}
    CXX=${CMAKE_CXX_COMPILER}
    PKG_CONFIG=${PKG_CONFIG_EXECUTABLE}
    LIBDIR=${CMAKE_INSTALL_LIBDIR}
    DOCDIR=${CMAKE_INSTALL_DOCDIR}
    WITH_QT=$<IF:$<TARGET_EXISTS:pavex_ui_qt>,1,0>
    SANITIZE=$<BOOL:${PAVEX_SANITIZE}>)
if(PAVEX_SANITIZE)
  # The installed libraries carry the sanitizers' runtime; so must the host.
  list(APPEND pavex_packaging_environment "EXAMPLE_FLAGS=-fsanitize=address,undefined")
endif()

foreach(pavex_packaging_test IN ITEMS installed_example pkg_config_example deb_package fresh_configure)
  add_test(NAME packaging.${pavex_packaging_test}
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/packaging/${pavex_packaging_test}_test.sh)
  set_tests_properties(packaging.${pavex_packaging_test} PROPERTIES
    LABELS packaging
    TIMEOUT 300
    ENVIRONMENT "${pavex_packaging_environment}"
    # Every one installs the build (cmake --install writes its manifest into it).
    RESOURCE_LOCK pavex_build_install
    SKIP_RETURN_CODE 77)
endforeach()
