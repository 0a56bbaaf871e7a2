#!/usr/bin/env bash
# Makes the Debian packages (the build's target deb), checks their shape and
# fields, installs them with dpkg -i into a throwaway root of their own (no
# container: dpkg --root, with the system's packages taken as there), builds
# the example host against that root, runs it and the packaged `pavex`
# command from there, and removes them again. Runs lintian --pedantic on
# them when lintian is installed: no error, no warning. The command comes
# without the modules first (no Qt, no servers' client library), then with
# them.
source "$(dirname "$0")/common.sh"
command -v dpkg-deb >/dev/null || skip "dpkg-deb is not installed"
command -v dpkg-shlibdeps >/dev/null || skip "dpkg-shlibdeps (dpkg-dev) is not installed"
work="$(fresh_work deb-package)"
"$CMAKE" --build "$BUILD" --target deb >"$work/deb.log" 2>&1 ||
  { cat "$work/deb.log" >&2; fail "cmake --build --target deb"; }
out="$BUILD/debian-packages"
version="$(awk 'NR == 1 { gsub(/[()]/, "", $2); print $2 }' "$(dirname "$0")/debian/changelog")"
arch="$(dpkg --print-architecture)"

# ---- The package set and each package's fields ---------------------------
# package:architecture:section
rows=(libpavex1:$arch:libs libpavex-automation1:$arch:libs libzavazaz1:$arch:libs
      libpavex-dev:$arch:libdevel pavex:$arch:utils pavex-bench-floors:$arch:database)
if [ "$WITH_QT" = 1 ]; then rows+=(pavex-desktop:$arch:x11); fi
debs=()
for row in "${rows[@]}"; do
  IFS=: read -r name architecture section <<<"$row"
  deb="$out/${name}_${version}_${architecture}.deb"
  [ -f "$deb" ] || fail "no $(basename "$deb") in $(ls "$out")"
  [ "$(dpkg-deb -f "$deb" Section)" = "$section" ] || fail "$name is not in section $section"
  debs+=("$deb")
done
deb_of() { echo "$out/${1}_${version}_${2:-$arch}.deb"; }
depends_of() { dpkg-deb -f "$(deb_of "$@")" Depends; }

# The libraries and the command need nothing of the windows nor of the
# servers' client libraries: only the desktop host brings Qt, only the
# bench's floors bring libpq and Connector/C.
for name in libpavex1 libpavex-automation1 libzavazaz1 libpavex-dev pavex; do
  ! grep -qE 'libqt6|libpq|libmariadb' <<<"$(depends_of $name)" ||
    fail "$name depends on Qt or a server's client: $(depends_of $name)"
done
# The dependencies each package must have: package|pattern (extended
# regular expression) of one of its Depends.
needs=("pavex-bench-floors|^libpq5( |$)" "pavex-bench-floors|^libmariadb3( |$)"
       "pavex-bench-floors|^pavex \\(= $version\\)$"
       "libzavazaz1|^libsqlite3-0( |$)" "libzavazaz1|^libodbc2( |$)"
       "libpavex1|^libzavazaz1 \\(= $version\\)$" "libpavex-dev|^libpavex1 \\(= $version\\)$")
if [ "$WITH_QT" = 1 ]; then
  needs+=("pavex-desktop|^libqt6widgets6( |$)" "pavex-desktop|^pavex \\(= $version\\)$")
fi
for row in "${needs[@]}"; do
  name="${row%%|*}" pattern="${row#*|}"
  grep -E "$pattern" <<<"$(depends_of "$name" | sed "s/, /\\n/g")" >/dev/null ||
    fail "$name lacks a dependency like /$pattern/: $(depends_of "$name")"
done

# What each package holds, by where it lies.
contents_of() { dpkg-deb -c "$(deb_of "$@")" | awk '{ print $6 }' | sed 's|^\./||'; }
holds() {
  local name="$1" pattern="$2"
  grep -qE "^$pattern\$" <<<"$(contents_of $name "${3:-}")" || fail "$name lacks $pattern"
}
lib="usr/$LIBDIR"
holds libpavex1 "$lib/libpavex\\.so\\.1\\.2\\.0"
holds libpavex1 "$lib/pavex/libpavex-ui\\.so\\.1"
holds libpavex-automation1 "$lib/libpavex-automation\\.so\\.1"
holds libzavazaz1 "$lib/libzavazaz\\.so\\.1"
for link in libpavex libpavex-automation libzavazaz; do holds libpavex-dev "$lib/$link\\.so"; done
holds libpavex-dev "usr/include/pavex/pavex\\.h"
holds libpavex-dev "$lib/cmake/Pavex/PavexConfig\\.cmake"
holds libpavex-dev "$lib/pkgconfig/pavex\\.pc"
holds pavex "usr/bin/pavex"
holds pavex "usr/share/doc/pavex/examples/host/main\\.cc"
holds pavex "usr/share/man/man1/pavex\\.1\\.gz"
holds pavex "usr/share/bash-completion/completions/pavex"
holds pavex-bench-floors "$lib/pavex/pavex-bench-floors\\.so"
! grep -E 'ui-qt|pavex-desktop|bench-floors' <<<"$(contents_of pavex)" || fail "pavex holds a module's file"
if [ "$WITH_QT" = 1 ]; then
  holds pavex-desktop "$lib/pavex/pavex-desktop\\.so"
  holds pavex-desktop "$lib/pavex/libpavex-ui-qt\\.so\\.1"
  holds pavex-desktop "usr/share/applications/pavex\\.desktop"
fi
for deb in "${debs[@]}"; do
  name="$(dpkg-deb -f "$deb" Package)"
  files="$(dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./||')"
  for doc in copyright changelog.Debian.gz changelog.gz; do
    grep -qx "usr/share/doc/$name/$doc" <<<"$files" || fail "$name lacks /usr/share/doc/$name/$doc"
  done
  # Nothing in the public library folder but the public libraries and
  # their development files; no private library there.
  ! grep -E "^$lib/libpavex-ui" <<<"$files" || fail "$name puts a private library in $lib"
  ! grep -E '^usr/lib/[^/]*\.so' <<<"$files" || fail "$name installs into /usr/lib, not $lib"
  scripts="$(dpkg-deb -I "$deb" | grep -oE '\b(preinst|postinst|prerm|postrm)\b' || true)"
  [ -z "$scripts" ] || fail "$name has maintainer scripts: $scripts"
done
for name in libpavex1 libpavex-automation1 libzavazaz1; do
  [ "$(dpkg-deb --ctrl-tarfile "$(deb_of $name)" | tar -xO ./triggers)" = "activate-noawait ldconfig" ] ||
    fail "$name lacks the ldconfig trigger"
done
# The copyright names the license of the project's LICENSE.
dpkg-deb --fsys-tarfile "$(deb_of libpavex1)" | tar -xO ./usr/share/doc/libpavex1/copyright |
  grep -qx 'License: MIT' || fail "the copyright file names no MIT license"

# ---- Installed into a throwaway root -------------------------------------
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg_root=(dpkg --root="$root" --log=/dev/null --force-depends --force-script-chrootless
           --force-not-root)
modules=()
for deb in "${debs[@]}"; do
  case "$(dpkg-deb -f "$deb" Package)" in
    pavex-desktop | pavex-bench-floors) modules+=("$deb") ;;
    *) plain+=("$deb") ;;
  esac
done
"${dpkg_root[@]}" -i "${plain[@]}" >"$work/dpkg-install.log" 2>&1 ||
  { cat "$work/dpkg-install.log" >&2; fail "dpkg -i into $root"; }
usr="$root/usr"
# Without the desktop package, what needs it says which package to install.
# command:expected status:expected message
missing=("gui:1:pavex gui: the desktop host is not installed (install the pavex-desktop package)"
         "host --ui qt:2:pavex host: the Qt window backend is not installed (install the pavex-desktop package)")
if [ "$WITH_QT" != 1 ]; then missing=(); fi
for row in "${missing[@]}"; do
  IFS=: read -r words status message <<<"$row"
  said="$(read -ra args <<<"$words"; "$usr/bin/pavex" "${args[@]}" 2>&1 </dev/null)" && got=0 || got=$?
  [ "$got" = "$status" ] || fail "pavex $words without pavex-desktop exited $got, not $status"
  [ "$said" = "$message" ] || fail "pavex $words without pavex-desktop said: $said"
done
# Its usage answers without the module, which it says is missing.
usage="$("$usr/bin/pavex" gui --help 2>"$work/gui-help.err")" ||
  fail "pavex gui --help without pavex-desktop failed"
grep -qx 'usage: pavex gui .*' <<<"$usage" || fail "pavex gui --help without pavex-desktop: $usage"
if [ "$WITH_QT" = 1 ]; then
  grep -qx "${missing[0]#gui:1:}" "$work/gui-help.err" ||
    fail "pavex gui --help without pavex-desktop did not say it is missing: $(cat "$work/gui-help.err")"
fi
"${dpkg_root[@]}" -i "${modules[@]}" >>"$work/dpkg-install.log" 2>&1 ||
  { cat "$work/dpkg-install.log" >&2; fail "dpkg -i of the modules into $root"; }
if [ "$WITH_QT" = 1 ]; then
  grep -qx 'usage: pavex gui .*' <<<"$("$usr/bin/pavex" gui --help)" ||
    fail "the installed pavex gui --help shows no usage"
  # The Qt windows start from the installed module, on an X server of their own.
  if command -v xvfb-run >/dev/null; then
    xvfb-run -n 160 -a "$usr/bin/pavex" host --ui qt </dev/null >"$work/host-qt.log" 2>&1 ||
      { cat "$work/host-qt.log" >&2; fail "the installed pavex host --ui qt"; }
  fi
fi
grep -qx 'prefix=/usr' "$usr/$LIBDIR/pkgconfig/pavex.pc" || fail "pavex.pc is not for /usr"
# The hardening, as the binaries show it (read whole: grep -q would cut the
# pipe short).
modules=("$usr/$LIBDIR/pavex/pavex-bench-floors.so")
if [ "$WITH_QT" = 1 ]; then modules+=("$usr/$LIBDIR/pavex/pavex-desktop.so"); fi
for binary in "${modules[@]}"; do
  grep -q 'BIND_NOW' <<<"$(readelf -d "$binary")" || fail "$binary is not linked with -z now"
  grep -q 'GNU_RELRO' <<<"$(readelf -lW "$binary")" || fail "$binary has no RELRO"
done
for binary in "$usr/$LIBDIR/libpavex.so.1" "$usr/bin/pavex"; do
  grep -q 'BIND_NOW' <<<"$(readelf -d "$binary")" || fail "$binary is not linked with -z now"
  grep -q 'GNU_RELRO' <<<"$(readelf -lW "$binary")" || fail "$binary has no RELRO"
  grep -q '__stack_chk_fail' <<<"$(readelf -W --dyn-syms "$binary")" ||
    fail "$binary is built without the stack protector"
done
grep -q 'Type: *DYN' <<<"$(readelf -h "$usr/bin/pavex")" || fail "pavex is not position-independent"
# (The sanitizers' build checks those accesses itself, without _FORTIFY_SOURCE.)
if [ "${SANITIZE:-0}" != 1 ]; then
  grep -q '__[a-z]*_chk@' <<<"$(readelf -W --dyn-syms "$usr/bin/pavex")" ||
    fail "pavex uses no checked (_FORTIFY_SOURCE) function"
fi

export PAVEX_REGISTRY="$work/registry"
make_demo "$usr/bin/pavex" "$work/db"
# The example builds against the root's CMake files, and its build RPATH
# points there.
build_example_cmake "$usr/$DOCDIR/examples/host" "$work/example" "$usr"
grep -q "libpavex.so.1 => $usr/$LIBDIR/" <<<"$(ldd "$work/example/pavex-example-host")" ||
  fail "the example does not load the installed libpavex"
run_example "$work/example/pavex-example-host" "$work/db"

# The dependency a program on libzavazaz gets follows the calls it makes:
# those of 1.1.0 ask for 1.1.0, a call added in 1.2.0 for 1.2.0.
# call:minimal version
unpacked="$work/libzavazaz1"
dpkg-deb -R "$(deb_of libzavazaz1)" "$unpacked"
mkdir -p "$work/shlibdeps/debian"
printf 'Source: probe\n\nPackage: probe\nArchitecture: any\n' >"$work/shlibdeps/debian/control"
for row in zvz_Connect:1.1.0 zvz_LastFailure:1.2.0 zvz_ShownTarget:1.2.0; do
  call="${row%%:*}" minimal="${row##*:}"
  printf '#include <zavazaz/zavazaz.h>\nint main(void) { return (int)(long)&%s; }\n' "$call" \
    >"$work/probe.cc"
  "$CXX" $EXAMPLE_FLAGS -I"$usr/include" "$work/probe.cc" -L"$usr/$LIBDIR" -lzavazaz \
    -o "$work/shlibdeps/probe" || fail "building a program that calls $call"
  depends="$(cd "$work/shlibdeps" && dpkg-shlibdeps -O -S"$unpacked" -l"$unpacked/$lib" probe 2>&1)"
  grep -q "libzavazaz1 (>= $minimal)" <<<"$depends" ||
    fail "a program that calls $call depends on: $depends (not libzavazaz1 (>= $minimal))"
done

names=()
for deb in "${debs[@]}"; do names+=("$(dpkg-deb -f "$deb" Package)"); done
"${dpkg_root[@]}" -r "${names[@]}" >"$work/dpkg-remove.log" 2>&1 ||
  { cat "$work/dpkg-remove.log" >&2; fail "dpkg -r in $root"; }
left=""
if [ -d "$usr" ]; then left="$(find "$usr" \( -type f -o -type l \) | head -n 5)"; fi
[ -z "$left" ] || fail "files left after dpkg -r: $left"

# ---- lintian -------------------------------------------------------------
if command -v lintian >/dev/null; then
  lintian --pedantic --tag-display-limit 0 "${debs[@]}" >"$work/lintian.log" 2>&1 || true
  if grep -E '^[EW]: ' "$work/lintian.log"; then fail "lintian found errors or warnings"; fi
  echo "lintian --pedantic: $(grep -cE '^[A-Z]: ' "$work/lintian.log" || true) tags, none E or W"
else
  echo "lintian is not installed (scripts/setup packaging): not run"
fi
echo "${names[*]} ($version) installed into $root, ran and removed"
