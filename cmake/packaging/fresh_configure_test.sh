#!/usr/bin/env bash
# Configures the source afresh in scratch build folders, as a new machine
# would, with the optional parts left out: without the tests (Qt found or
# not), and without Qt at all. Then a configure that cannot find a required
# package, through scripts/build: its error names the package.
source "$(dirname "$0")/common.sh"
: "${SOURCE:?}"
work="$(fresh_work fresh-configure)"

# options...: each row one configure.
rows=("-DPAVEX_BUILD_TESTS=OFF"
      "-DPAVEX_BUILD_TESTS=OFF -DPAVEX_WITH_QT=OFF"
      "-DPAVEX_WITH_QT=OFF -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON")
n=0
for row in "${rows[@]}"; do
  n=$((n + 1))
  # shellcheck disable=SC2086
  "$CMAKE" -S "$SOURCE" -B "$work/$n" $row >"$work/$n.log" 2>&1 ||
    { cat "$work/$n.log" >&2; fail "configuring with $row"; }
  if grep -q 'PAVEX_WITH_QT=OFF' <<<"$row"; then
    ! grep -q 'pavex_ui_qt' "$work/$n/CMakeFiles/TargetDirectories.txt" ||
      fail "$row still makes the Qt backend"
  fi
done

# A required package that cannot be found is named on the error output.
if PAVEX_SKIP_SETUP=1 "$SOURCE/scripts/build" "$work/missing" -DCMAKE_DISABLE_FIND_PACKAGE_SQLite3=ON \
     >"$work/missing.out" 2>"$work/missing.err"; then
  fail "scripts/build succeeded without SQLite3"
fi
grep -q 'SQLite3' "$work/missing.err" || { cat "$work/missing.err" >&2; fail "the error names no package"; }
[ ! -s "$work/missing.out" ] || fail "scripts/build wrote on stdout: $(head -n 3 "$work/missing.out")"
echo "configured afresh: ${rows[*]}; a missing SQLite3 is named"
