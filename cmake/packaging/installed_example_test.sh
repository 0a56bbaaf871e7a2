#!/usr/bin/env bash
# Installs the build into a temporary prefix and builds the example host
# from there with find_package(Pavex 1.1 CONFIG), as a host project would;
# runs it and the installed `pavex` command against a demo database.
source "$(dirname "$0")/common.sh"
work="$(fresh_work installed-example)"
prefix="$work/prefix"
install_prefix "$prefix"
export PAVEX_REGISTRY="$work/registry"

# Exactly the public headers, nothing internal.
headers="$(cd "$prefix/include" && find . -type f | sort)"
grep -qx './pavex/automation/dispatch.h' <<<"$headers" || fail "no automation headers"
others="$(grep -v '^./pavex/automation/[a-z_]*\.h$' <<<"$headers")"
[ "$others" = $'./pavex/pavex.h\n./zavazaz/zavazaz.h' ] || fail "installed headers: $others"

# Shared libraries with their sonames: the public ones in the library
# folder, the one only Pavex loads in its private folder beneath.
for lib in libpavex libpavex-automation libzavazaz pavex/libpavex-ui; do
  [ -f "$prefix/$LIBDIR/$lib.so.1.2.0" ] && [ -L "$prefix/$LIBDIR/$lib.so.1" ] || fail "$lib.so.1"
  soname="$(objdump -p "$prefix/$LIBDIR/$lib.so.1.2.0" | awk '$1 == "SONAME" { print $2 }')"
  [ "$soname" = "$(basename "$lib").so.1" ] || fail "$lib has soname '$soname'"
done
[ ! -e "$prefix/$LIBDIR/libpavex-ui.so.1" ] || fail "libpavex-ui.so.1 in the public library folder"

# The command's manual page and bash completion, where man and bash-completion
# look; the page names every command that `pavex --help` lists, and so does
# the completion.
page="$prefix/share/man/man1/pavex.1"
completion="$prefix/share/bash-completion/completions/pavex"
[ -f "$page" ] || fail "no $page"
[ -f "$completion" ] || fail "no $completion"
bash -n "$completion" || fail "the completion is no bash"
for command in $("$prefix/bin/pavex" --help | awk '/^  [a-z]/ { print $1 }'); do
  grep -q "^\.B.* $command\b\|^\.B $command\b\|pavex $command" "$page" || fail "pavex.1 lacks $command"
  grep -qw -- "$command" "$completion" || fail "the completion lacks $command"
done

# The package's version rule: 1.x from 1.0 to 1.2, never 1.3 or another major.
for row in 1.0:TRUE 1.1:TRUE 1.2:TRUE 1.2.0:TRUE 1.3:FALSE 2.0:FALSE 0.9:FALSE; do
  wanted="${row%%:*}" expected="${row##*:}"
  got="$("$CMAKE" -DPACKAGE_FIND_VERSION="$wanted" -DPACKAGE_FIND_VERSION_MAJOR="${wanted%%.*}" \
    -DFILE="$prefix/$LIBDIR/cmake/Pavex/PavexConfigVersion.cmake" \
    -P "$(dirname "$0")/version_check.cmake" 2>&1)"
  [ "$got" = "$expected" ] || fail "Pavex $wanted compatible: '$got', expected $expected"
done

# With the desktop host: its menu entry and its icon where a desktop looks.
if [ "$WITH_QT" = 1 ]; then
  entry="$prefix/share/applications/pavex.desktop"
  [ -f "$entry" ] || fail "no $entry"
  for line in 'Type=Application' 'Exec=pavex gui' 'Icon=pavex' 'Name=Pavex'; do
    grep -qx "$line" "$entry" || fail "pavex.desktop lacks $line"
  done
  for icon in 48x48/apps/pavex.png 128x128/apps/pavex.png 256x256/apps/pavex.png \
              scalable/apps/pavex.svg; do
    [ -s "$prefix/share/icons/hicolor/$icon" ] || fail "no icon $icon"
  done
fi

# The installed command runs from the prefix alone, and registers the
# installed component library.
make_demo "$prefix/bin/pavex" "$work/db"
registered="$("$prefix/bin/pavex" register)" || fail "pavex register"
grep -q "served by $prefix/$LIBDIR/libpavex.so" <<<"$registered" || fail "registered: $registered"
grep -q "in $PAVEX_REGISTRY" <<<"$registered" || fail "store not named: $registered"

# The example, as installed with the documentation, built against the prefix.
build_example_cmake "$prefix/$DOCDIR/examples/host" "$work/example" "$prefix"
run_example "$work/example/pavex-example-host" "$work/db"
echo "installed example host ran from $prefix"
