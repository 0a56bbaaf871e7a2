#!/usr/bin/env bash
# Builds the example host with the compiler and pkg-config alone, as a host
# built without CMake does, against the build installed into a temporary
# prefix; runs it against a demo database.
source "$(dirname "$0")/common.sh"
work="$(fresh_work pkg-config-example)"
prefix="$work/prefix"
install_prefix "$prefix"
export PKG_CONFIG_PATH="$prefix/$LIBDIR/pkgconfig"
unset PKG_CONFIG_LIBDIR

for module in pavex zavazaz; do
  version="$("$PKG_CONFIG" --modversion "$module")" || fail "pkg-config knows no $module"
  [ "$version" = 1.2.0 ] || fail "$module has version $version"
done
libdir="$("$PKG_CONFIG" --variable=libdir pavex)"
[ "$libdir" = "$prefix/$LIBDIR" ] || fail "pavex.pc names libdir $libdir"
"$PKG_CONFIG" --atleast-version=1.1 pavex || fail "pavex is not at least 1.1"

# shellcheck disable=SC2046,SC2086  # the flags are words
"$CXX" -std=c++20 $EXAMPLE_FLAGS -o "$work/pavex-example-host" "$prefix/$DOCDIR/examples/host/main.cc" \
  $("$PKG_CONFIG" --cflags --libs pavex) -Wl,-rpath,"$libdir" || fail "compiling with pkg-config"
make_demo "$prefix/bin/pavex" "$work/db"
run_example "$work/pavex-example-host" "$work/db"
echo "example host built with pkg-config ran from $prefix"
