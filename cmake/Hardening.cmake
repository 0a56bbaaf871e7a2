# The hardening Debian builds its packages with, for every target: stack
# protection, checked string and memory functions where the optimiser can
# see their sizes, position-independent executables, and the relocations
# read-only before main runs (-z relro -z now).
option(PAVEX_HARDENING "Build with stack protection, _FORTIFY_SOURCE, PIE and full RELRO" ON)
if(PAVEX_HARDENING)
  add_compile_options(-fstack-protector-strong)
  # _FORTIFY_SOURCE needs the optimiser, and the sanitizers check the same
  # accesses themselves.
  if(NOT PAVEX_SANITIZE)
    add_compile_options($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE>
                        $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>)
  endif()
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES C CXX)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
