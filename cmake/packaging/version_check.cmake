# Prints whether the package version file FILE accepts the version asked for
# in PACKAGE_FIND_VERSION (with its major number in PACKAGE_FIND_VERSION_MAJOR):
# TRUE or FALSE.
include("${FILE}")
if(PACKAGE_VERSION_COMPATIBLE)
  message("TRUE")
else()
  message("FALSE")
endif()
