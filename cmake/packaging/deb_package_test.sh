#!/usr/bin/env bash
# Builds the Debian package with CPack, checks its dependencies, unpacks it
# with dpkg -x into a scratch root (no installation), and runs from there the
# packaged `pavex` command and the example host built against the unpacked
# package.
source "$(dirname "$0")/common.sh"
: "${CPACK:?}"
command -v dpkg-deb >/dev/null || skip "dpkg-deb is not installed"
work="$(fresh_work deb-package)"
"$CPACK" -G DEB --config "$BUILD/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack -G DEB"; }
deb="$(ls "$work"/out/pavex_1.1.0_*.deb)" || fail "no pavex_1.1.0_*.deb made"

depends="$(dpkg-deb -f "$deb" Depends)"
expected=(libsqlite3-0 libodbc2 'libicu[0-9]+')
if [ "${WITH_QT:-0}" = 1 ]; then expected+=(libqt6core6 libqt6gui6 libqt6widgets6); fi
for package in "${expected[@]}"; do
  grep -qE "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done

root="$work/root"
dpkg -x "$deb" "$root" || fail "dpkg -x"
usr="$root/usr"
grep -qx 'prefix=/usr' "$usr/$LIBDIR/pkgconfig/pavex.pc" || fail "pavex.pc is not for /usr"

# The packaged command finds its libraries beside it, wherever it lies.
export PAVEX_REGISTRY="$work/registry"
make_demo "$usr/bin/pavex" "$work/db"
# The package's CMake files are relocatable: the example builds against the
# scratch root, and its build RPATH points there.
build_example_cmake "$usr/$DOCDIR/examples/host" "$work/example" "$usr"
ldd "$work/example/pavex-example-host" | grep -q "libpavex.so.1 => $usr/$LIBDIR/" ||
  fail "the example does not load the unpacked libpavex"
run_example "$work/example/pavex-example-host" "$work/db"
echo "$(basename "$deb") (Depends: $depends) ran from $root"
