# pavex_add_test(NAME SOURCES... LIBS... [LABELS...]): a GoogleTest binary registered with
# CTest, its tests carrying the LABELS (ctest -L LABEL runs them alone); tests labelled
# "servers" or "cluster" hold the lock pavex_servers.
function(pavex_add_test name)
  if(NOT PAVEX_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  # Tests on the private database servers take turns (RESOURCE_LOCK
  # pavex_servers), since the scripted tests there empty the servers first.
  set(lock)
  if("servers" IN_LIST T_LABELS OR "cluster" IN_LIST T_LABELS)
    set(lock RESOURCE_LOCK pavex_servers)
  endif()
  # Each binary has a registration store of its own: a test that registers its
  # library there cannot change what another binary's tests find there.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30
                       PROPERTIES ENVIRONMENT "PAVEX_REGISTRY=${PROJECT_BINARY_DIR}/test-registry.${name}"
                                  LABELS "${T_LABELS}" ${lock})
endfunction()
