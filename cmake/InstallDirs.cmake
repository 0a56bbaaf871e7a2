# Where `cmake --install` puts things, settled before any folder of the
# project reads GNUInstallDirs (the first to include it fixes the cache):
# - the documentation under share/doc/pavex, named as the command's Debian
#   package is;
# - the libraries in Debian's multiarch folder (lib/x86_64-linux-gnu on
#   amd64) wherever the compiler has one, since the dynamic linker and
#   pkg-config look there under /usr and /usr/local alike;
# - the libraries only Pavex itself loads (the window backends) in a folder
#   of their own beneath it, out of every host's way.
set(CMAKE_INSTALL_DOCDIR share/doc/pavex CACHE PATH "Documentation (DATAROOTDIR/doc/pavex)")
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(CMAKE_INSTALL_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE}
      CACHE PATH "Object code libraries (lib/${CMAKE_LIBRARY_ARCHITECTURE})")
endif()
include(GNUInstallDirs)
set(PAVEX_INSTALL_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/pavex)
