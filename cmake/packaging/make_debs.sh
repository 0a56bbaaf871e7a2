#!/usr/bin/env bash
# Makes the Debian packages of a Pavex build:
#   make_debs.sh OUT
# with, in the environment, BUILD (the build folder), SOURCE (the source
# folder), CMAKE, VERSION (the packages' version, 1.2.0-1), MAINTAINER,
# LIBDIR and DOCDIR (the install layout, relative to /usr). Writes
# OUT/NAME_VERSION_ARCH.deb for every package and prints their paths.
#
# The build is installed under /usr into a staging folder; each file goes to
# the package its place names (package_of below), so that whatever a folder
# of the project installs lands somewhere. Every package gets the copyright
# (LICENSE, in Debian's machine-readable form), the Debian changelog and the
# project's CHANGELOG under /usr/share/doc/PACKAGE, and md5sums; the library
# packages a shlibs file and the ldconfig trigger instead of maintainer
# scripts.
set -euo pipefail
: "${BUILD:?}" "${SOURCE:?}" "${CMAKE:?}" "${VERSION:?}" "${MAINTAINER:?}" "${LIBDIR:?}" "${DOCDIR:?}"
out="${1:?usage: make_debs.sh OUT}"
here="$(cd "$(dirname "$0")" && pwd)"
arch="$(dpkg --print-architecture)"
upstream="${VERSION%-*}"
lib="usr/$LIBDIR"

work="$(mktemp -d "${TMPDIR:-/tmp}/pavex-debs.XXXXXX")"
trap 'rm -rf "$work"' EXIT
stage="$work/stage"
DESTDIR="$stage" "$CMAKE" --install "$BUILD" --prefix /usr >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; echo "make_debs: cmake --install failed" >&2; exit 1; }

# The package a staged file (a path relative to the staging root) belongs to.
package_of() {
  case "$1" in
    "$lib"/libpavex.so.* | "$lib"/pavex/libpavex-ui.so.*) echo libpavex1 ;;
    "$lib"/libpavex-automation.so.*) echo libpavex-automation1 ;;
    "$lib"/libzavazaz.so.*) echo libzavazaz1 ;;
    # What needs Qt: the desktop module with the window backend it links,
    # and the desktop entry that starts it.
    "$lib"/pavex/pavex-desktop.so | "$lib"/pavex/libpavex-ui-qt.so.* | usr/share/applications/* | \
      usr/share/icons/* | usr/share/metainfo/*) echo pavex-desktop ;;
    # What needs the servers' client libraries: the bench's floors on them.
    "$lib"/pavex/pavex-bench-floors.so) echo pavex-bench-floors ;;
    usr/include/* | "$lib"/*.so | "$lib"/cmake/* | "$lib"/pkgconfig/*) echo libpavex-dev ;;
    *) echo pavex ;;
  esac
}

packages=(libpavex1 libpavex-automation1 libzavazaz1 libpavex-dev pavex pavex-desktop
          pavex-bench-floors)
for p in "${packages[@]}"; do mkdir -p "$work/$p"; done
(cd "$stage" && find . \( -type f -o -type l \) -printf '%P\n') | sort | while read -r file; do
  p="$(package_of "$file")"
  mkdir -p "$work/$p/$(dirname "$file")"
  mv "$stage/$file" "$work/$p/$file"
done

# A build without Qt has no desktop module: no pavex-desktop then.
made=()
for p in "${packages[@]}"; do
  if [ -n "$(find "$work/$p" -type f -print -quit)" ]; then made+=("$p"); fi
done
packages=("${made[@]}")
# The command's modules, for whoever wants what they bring.
suggests="$(printf '%s\n' "${packages[@]}" | grep -xE 'pavex-desktop|pavex-bench-floors' | paste -sd, |
            sed 's/,/, /g')"

# Manual pages compressed, as Debian keeps them.
find "$work"/*/usr/share/man -type f ! -name '*.gz' -exec gzip -9n {} + 2>/dev/null || true

# ---- Per package: its fields ---------------------------------------------
section_of() {
  case "$1" in
    lib*-dev) echo libdevel ;;
    lib*) echo libs ;;
    pavex-desktop) echo x11 ;;
    pavex-bench-floors) echo database ;;
    *) echo utils ;;
  esac
}
architecture_of() {
  if [ -n "$(find "$work/$1" -type f \( -name '*.so*' -o -path '*/bin/*' \) -print -quit)" ] ||
     [ -d "$work/$1/$lib" ]; then
    echo "$arch"
  else
    echo all
  fi
}
# The libraries may be installed for several architectures at once. The
# command and its modules may not: a module must be of the command's
# architecture, so neither is Multi-Arch: foreign (which would let the
# modules' dependency on pavex be met by a pavex of another architecture).
multi_arch_of() {
  case "$1" in
    lib*) echo same ;;
  esac
}
summary_of() {
  case "$1" in
    libpavex1) echo "cross-system search component for office hosts" ;;
    libpavex-automation1) echo "automation layer of the Pavex search component" ;;
    libzavazaz1) echo "database-access library of Pavex (SQLite and ODBC)" ;;
    libpavex-dev) echo "cross-system search component for office hosts - development files" ;;
    pavex) echo "command-line tools and scripted host of the Pavex search component" ;;
    pavex-desktop) echo "desktop host of the Pavex search component" ;;
    pavex-bench-floors) echo "PostgreSQL and MariaDB floors of the Pavex benchmark" ;;
  esac
}
description_of() {
  echo " Pavex searches every business system an office database registers for one"
  echo " phrase and reports each value it finds as an event to its host, which"
  echo " runs it in its own process through a small automation layer (dispatch"
  echo " interfaces, class factories and a registration store, as on Linux)."
  echo " ."
  case "$1" in
    libpavex1)
      echo " This package holds the component library, libpavex, with the window"
      echo " layer it draws its progress and field dialogs with." ;;
    libpavex-automation1)
      echo " This package holds libpavex-automation, the layer the component's"
      echo " interfaces are written in: its dispatch interfaces, text and variant"
      echo " values, class factories and the registration store." ;;
    libzavazaz1)
      echo " This package holds libzavazaz, the C library the component reaches its"
      echo " databases through: SQLite files and ODBC data sources (PostgreSQL and"
      echo " MariaDB)." ;;
    libpavex-dev)
      echo " This package holds what building a host against the component needs:"
      echo " the headers, the CMake package (find_package(Pavex 1.1 CONFIG)), the"
      echo " pkg-config files (pavex, zavazaz) and the libraries' development links." ;;
    pavex)
      echo " This package holds the pavex command: the scripted host (pavex host),"
      echo " searches from the command line, the demo database, the registration of"
      echo " the component, benchmarks, its manual page and bash completion, and the"
      echo " example host's sources under /usr/share/doc/pavex/examples. It runs"
      echo " headless; the real windows are in pavex-desktop." ;;
    pavex-desktop)
      echo " This package holds the desktop host, pavex gui, and the Qt 6 windows of"
      echo " pavex host --ui qt: a module the pavex command loads, with the window"
      echo " backend it draws with, the desktop's menu entry and the icons." ;;
    pavex-bench-floors)
      echo " This package holds what pavex bench compares the component's search"
      echo " with on a PostgreSQL or MariaDB server: the same statements read"
      echo " through the servers' own client libraries, libpq and MariaDB"
      echo " Connector/C. A bench on SQLite files needs it not." ;;
  esac
}
# Dependencies that no binary shows: the development package needs its
# libraries at exactly this version; a module is loaded by the command of
# its own build, and the desktop entry runs that command.
extra_depends_of() {
  case "$1" in
    libpavex-dev)
      echo "libpavex1 (= $VERSION), libpavex-automation1 (= $VERSION), libzavazaz1 (= $VERSION)" ;;
    pavex-desktop | pavex-bench-floors) echo "pavex (= $VERSION)" ;;
  esac
}

# Every public library's package, for dpkg-shlibdeps and for the shlibs
# files of the packages themselves. A program built against this version
# needs at least this version: what libpavex and libpavex-automation added
# (IVornSearchOutcome, say) are interfaces reached through QueryInterface,
# not symbols. libzavazaz, a C library, says more exactly in its symbols
# file (debian/libzavazaz1.symbols): each call with the version that first
# had it, so that a program calling only the calls of 1.1.0 asks for no
# more.
shlibs_local="$work/shlibs.local"
cat >"$shlibs_local" <<EOF
libpavex 1 libpavex1 (>= $upstream)
libpavex-automation 1 libpavex-automation1 (>= $upstream)
libzavazaz 1 libzavazaz1 (>= $upstream)
EOF

# The DEP-5 copyright file, with the text of LICENSE.
write_copyright() {
  {
    echo "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
    echo "Upstream-Name: Pavex"
    echo "Upstream-Contact: $MAINTAINER"
    echo
    echo "Files: *"
    echo "Copyright: 2026 Pavex developers"
    echo "License: MIT"
    echo
    echo "License: MIT"
    sed -n '/^Permission/,$p' "$SOURCE/LICENSE" | sed -e 's/^$/./' -e 's/^/ /'
  } >"$1"
}

# Binaries stripped as Debian ships them; the debugging information stays in
# the build folder.
strip_binaries() {
  local f
  while IFS= read -r -d '' f; do
    [ "$(head -c 4 "$f" | od -An -tx1 | tr -d ' \n')" = 7f454c46 ] || continue
    case "$f" in
      */usr/bin/*) strip --remove-section=.comment --remove-section=.note "$f" ;;
      *) strip --remove-section=.comment --remove-section=.note --strip-unneeded "$f" ;;
    esac
  done < <(find "$1" -type f -print0)
}

shlibdeps_of() {
  local root="$1" binaries
  mapfile -t binaries < <(find "$root" -type f \( -name '*.so' -o -name '*.so.*' -o -path '*/usr/bin/*' \) | sort)
  [ ${#binaries[@]} -gt 0 ] || return 0
  local fake="$work/shlibdeps"
  rm -rf "$fake"
  mkdir -p "$fake/debian"
  printf 'Source: pavex\n\nPackage: pavex\nArchitecture: any\n' >"$fake/debian/control"
  cp "$shlibs_local" "$fake/debian/shlibs.local"
  # The private libraries lie in the packages being made; they carry no
  # shlibs of their own, so their dependency is written out by hand.
  (cd "$fake" && dpkg-shlibdeps -O --ignore-missing-info -xlibpavex1 -xlibpavex-automation1 \
     -xlibzavazaz1 -l"$work/libpavex1/$lib/pavex" -l"$work/pavex-desktop/$lib/pavex" \
     -l"$work/libpavex1/$lib" -l"$work/libpavex-automation1/$lib" -l"$work/libzavazaz1/$lib" \
     "${binaries[@]}" 2>"$work/shlibdeps.log") | sed -n 's/^shlibs:Depends=//p'
}

# Our own packages a binary needs: those whose libraries it links.
own_depends_of() {
  local root="$1" needed
  needed="$(find "$root" -type f \( -name '*.so' -o -name '*.so.*' -o -path '*/usr/bin/*' \) -exec objdump -p {} \; |
            awk '$1 == "NEEDED" { print $2 }' | sort -u)"
  local own=()
  grep -qx 'libpavex.so.1' <<<"$needed" && [ "$(basename "$root")" != libpavex1 ] &&
    own+=("libpavex1 (= $VERSION)")
  grep -qx 'libpavex-ui.so.1' <<<"$needed" && [ "$(basename "$root")" != libpavex1 ] &&
    own+=("libpavex1 (= $VERSION)")
  grep -qx 'libpavex-automation.so.1' <<<"$needed" &&
    [ "$(basename "$root")" != libpavex-automation1 ] && own+=("libpavex-automation1 (= $VERSION)")
  grep -qx 'libzavazaz.so.1' <<<"$needed" && [ "$(basename "$root")" != libzavazaz1 ] &&
    own+=("libzavazaz1 (= $VERSION)")
  printf '%s\n' "${own[@]}" | sort -u | grep . | paste -sd, | sed 's/,/, /g' || true
}

# The functions LIBRARY exports must be those SYMBOLS lists (a symbols
# file): a call added to the library without its line there would give the
# programs that use it too weak a dependency.
check_symbols() {
  local exported listed
  exported="$(nm -D --defined-only "$1" | awk '$2 == "T" { print $3 }' | sort)"
  listed="$(awk '/^ / { sub(/@.*/, "", $1); print $1 }' "$2" | sort)"
  [ "$exported" = "$listed" ] && return 0
  echo "make_debs: $(basename "$1") and $(basename "$2") differ (< exported, > listed):" >&2
  diff <(echo "$exported") <(echo "$listed") | grep '^[<>]' >&2
  echo "make_debs: list each new call in $2 with the version that first has it" >&2
  exit 1
}

mkdir -p "$out"
rm -f "$out"/*.deb
for p in "${packages[@]}"; do
  root="$work/$p"
  doc="$root/usr/share/doc/$p"
  mkdir -p "$doc"
  write_copyright "$doc/copyright"
  gzip -9n <"$here/debian/changelog" >"$doc/changelog.Debian.gz"
  gzip -9n <"$SOURCE/CHANGELOG.md" >"$doc/changelog.gz"
  # lintian's overrides, each with the reason above it: those of every
  # package, then the package's own.
  overrides="$here/debian/lintian-overrides"
  mkdir -p "$root/usr/share/lintian/overrides"
  cat "$overrides/all" >"$root/usr/share/lintian/overrides/$p"
  if [ -f "$overrides/$p" ]; then cat "$overrides/$p" >>"$root/usr/share/lintian/overrides/$p"; fi
  strip_binaries "$root"
  find "$root" -type d -exec chmod 0755 {} +
  find "$root" -type f ! -path '*/usr/bin/*' -exec chmod 0644 {} +

  depends="$(shlibdeps_of "$root")"
  for more in "$(own_depends_of "$root")" "$(extra_depends_of "$p")"; do
    [ -n "$more" ] && depends="${depends:+$depends, }$more"
  done

  mkdir -p "$root/DEBIAN"
  {
    echo "Package: $p"
    echo "Source: pavex"
    echo "Version: $VERSION"
    echo "Architecture: $(architecture_of "$p")"
    echo "Maintainer: $MAINTAINER"
    echo "Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)"
    [ -n "$depends" ] && echo "Depends: $depends"
    [ "$p" = pavex-desktop ] && echo "Recommends: fonts-wqy-zenhei | fonts-noto-cjk"
    [ "$p" = pavex ] && echo "Suggests: $suggests"
    echo "Section: $(section_of "$p")"
    echo "Priority: optional"
    multi_arch="$(multi_arch_of "$p")"
    [ -n "$multi_arch" ] && echo "Multi-Arch: $multi_arch"
    echo "Description: $(summary_of "$p")"
    description_of "$p"
  } >"$root/DEBIAN/control"
  case "$p" in
    libzavazaz1)
      check_symbols "$root/$lib/libzavazaz.so.1" "$here/debian/libzavazaz1.symbols"
      cp "$here/debian/libzavazaz1.symbols" "$root/DEBIAN/symbols"
      chmod 0644 "$root/DEBIAN/symbols" ;;
  esac
  case "$p" in
    libpavex1 | libpavex-automation1 | libzavazaz1)
      grep " $p " "$shlibs_local" >"$root/DEBIAN/shlibs"
      echo "activate-noawait ldconfig" >"$root/DEBIAN/triggers"
      chmod 0644 "$root/DEBIAN/shlibs" "$root/DEBIAN/triggers" ;;
  esac
  (cd "$root" && find . -path ./DEBIAN -prune -o -type f -printf '%P\0' | sort -z |
     xargs -0 md5sum) >"$root/DEBIAN/md5sums"
  chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
  deb="$out/${p}_${VERSION}_$(architecture_of "$p").deb"
  dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
  echo "$deb"
done
