# What the packaging tests share (sourced by bash). CTest gives them, in the
# environment: BUILD (the project's build folder), CMAKE, CXX,
# PKG_CONFIG, EXAMPLE_FLAGS (compiler flags the example needs to match the build, as the
# sanitizers do), LIBDIR and DOCDIR (the install layout, relative to the
# prefix), WITH_QT (1 when the window backend is built), SANITIZE (1 in the
# sanitizers' build) and SOURCE (the source folder).
set -euo pipefail
: "${BUILD:?}" "${CMAKE:?}" "${CXX:?}" "${LIBDIR:?}" "${DOCDIR:?}"
EXAMPLE_FLAGS="${EXAMPLE_FLAGS:-}"
PKG_CONFIG="${PKG_CONFIG:-pkg-config}"

# Installed files must find each other by their own RPATH, and no test may
# touch the user's registration store.
unset LD_LIBRARY_PATH
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# A test that cannot run on this machine is skipped (CTest's SKIP_RETURN_CODE).
skip() {
  echo "SKIP: $*" >&2
  exit 77
}

# A fresh working folder for test NAME inside the build folder; prints it.
fresh_work() {
  local work="$BUILD/packaging-work/$1"
  rm -rf "$work"
  mkdir -p "$work"
  echo "$work"
}

# make_demo PAVEX DIR: the demo database, made by the given pavex command.
make_demo() {
  "$1" init-db --demo "$2" >/dev/null || fail "$1 init-db --demo $2"
}

# build_example_cmake SOURCE BINARY PREFIX_PATH: the example host, configured
# with find_package(Pavex) from PREFIX_PATH only.
build_example_cmake() {
  "$CMAKE" -S "$1" -B "$2" -DCMAKE_PREFIX_PATH="$3" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
    -DCMAKE_CXX_COMPILER="$CXX" -DCMAKE_CXX_FLAGS="$EXAMPLE_FLAGS" >"$2.configure.log" 2>&1 ||
    { cat "$2.configure.log" >&2; fail "configuring the example from $3"; }
  "$CMAKE" --build "$2" >"$2.build.log" 2>&1 || { cat "$2.build.log" >&2; fail "building it"; }
}

# run_example HOST DB: runs the example host on the demo database and checks
# that it found records in both of its systems.
run_example() {
  local out
  out="$("$1" "$2" "北京 采购")" || fail "$1 $2 exited with $?"
  grep -qx 'system 合同管理 (CONTRACT)' <<<"$out" || fail "no StartSearchMainTable for CONTRACT"
  grep -qx 'system 会议管理 (MEETING)' <<<"$out" || fail "no StartSearchMainTable for MEETING"
  grep -qE '^[1-9][0-9]* values in [1-9][0-9]* records of 2 systems$' <<<"$out" ||
    fail "no values found: $(tail -n 3 <<<"$out")"
}

# install_prefix PREFIX: cmake --install of the build into a fresh PREFIX.
install_prefix() {
  rm -rf "$1"
  "$CMAKE" --install "$BUILD" --prefix "$1" >/dev/null || fail "cmake --install --prefix $1"
}
