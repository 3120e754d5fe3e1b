#!/bin/sh
# Installs the build into a temporary prefix and checks the programs and man
# pages there, lints the pages with groff, then builds the Debian package,
# checks what it holds and runs lintian, Debian's own package check, on it.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR BINDIR MANDIR
set -u
build=$1 source=$2 bindir=$3 mandir=$4
programs="NUR14B PREP14B UPDATE"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT

# (a) cmake --install into a fresh prefix.
if ! cmake --install "$build" --prefix "$tmp/prefix" >"$tmp/install.log" 2>&1; then
  cat "$tmp/install.log"
  fail "cmake --install"
fi
for p in $programs; do
  [ -x "$tmp/prefix/$bindir/$p" ] || fail "$bindir/$p is not installed"
  [ -f "$tmp/prefix/$mandir/man1/$p.1.gz" ] || [ -f "$tmp/prefix/$mandir/man1/$p.1" ] ||
    fail "$mandir/man1/$p.1 is not installed"
done

# The installed generator runs on its own, away from the build tree.
if [ -x "$tmp/prefix/$bindir/NUR14B" ]; then
  mkdir "$tmp/run"
  printf 'a.ans\r\na.asc\r\na.rip\r\nN\r\n0\r\nN\r\n' >"$tmp/run/NUR14B.CFG"
  (cd "$tmp/run" && "$tmp/prefix/$bindir/NUR14B" >out.txt 2>&1)
  status=$?
  [ $status -eq 0 ] || { cat "$tmp/run/out.txt"; fail "installed NUR14B exited with $status"; }
  for f in a.ans a.asc a.rip; do
    [ -s "$tmp/run/$f" ] || fail "installed NUR14B did not write $f"
  done
fi

# (b) The pages render without a single groff warning.
for p in $programs; do
  page="$source/man/$p.1"
  warnings=$(LC_ALL=C.UTF-8 groff -ww -man -Tutf8 "$page" 2>&1 >/dev/null) || fail "groff failed on man/$p.1"
  [ -z "$warnings" ] || { echo "$warnings"; fail "groff warns on man/$p.1"; }
  for section in NAME SYNOPSIS DESCRIPTION FILES "EXIT STATUS" EXAMPLES "SEE ALSO"; do
    grep -q "^\.SH \"*$section\"*\$" "$page" || fail "man/$p.1 has no $section section"
  done
done

# (c) The Debian package.
if ! command -v dpkg-deb >/dev/null 2>&1; then
  echo "dpkg-deb not found: the package was not built"
  [ $failures -eq 0 ] && exit 77
  exit 1
fi
if ! (cd "$build" && cpack -G DEB -B "$tmp/package" >"$tmp/cpack.log" 2>&1); then
  cat "$tmp/cpack.log"
  fail "cpack -G DEB"
else
  deb=$(ls "$tmp"/package/*.deb 2>/dev/null | head -n 1)
  if [ -z "$deb" ]; then
    fail "cpack made no .deb"
  else
    dpkg-deb -c "$deb" >"$tmp/contents"
    for p in $programs; do
      grep -q "^-rwxr-xr-x root/root .* \./usr/bin/$p\$" "$tmp/contents" ||
        fail "package lacks an executable /usr/bin/$p"
      grep -Eq " \./usr/share/man/man1/$p\.1(\.gz)?\$" "$tmp/contents" ||
        fail "package lacks /usr/share/man/man1/$p.1"
    done
    [ "$(dpkg-deb -f "$deb" Package)" = numbrella ] || fail "package is not named numbrella"
    dpkg-deb -f "$deb" Version | grep -q '^1\.4\.' || fail "package version is not 1.4.x"
    dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "package does not depend on libc6"
    doc=./usr/share/doc/numbrella
    for f in copyright changelog.gz; do
      grep -q " $doc/$f\$" "$tmp/contents" || fail "package lacks /usr/share/doc/numbrella/$f"
    done

    # The package's programs are stripped, the build tree's are not.
    dpkg-deb -x "$deb" "$tmp/unpacked"
    for p in $programs; do
      file "$tmp/unpacked/usr/bin/$p" | grep -q ', stripped' || fail "/usr/bin/$p in the package is not stripped"
    done
    file "$build/generator/NUR14B" | grep -q 'not stripped' || fail "the build tree's NUR14B was stripped"
    # The copyright file is the licence, in the machine-readable format.
    copyright=$tmp/unpacked/usr/share/doc/numbrella/copyright
    grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' "$copyright" ||
      fail "copyright has no Format line"
    grep -q '^License: Expat$' "$copyright" || fail "copyright names no Expat (MIT) licence"
    grep -q '^Copyright: .*the Numbrella authors$' "$copyright" || fail "copyright names no holders"
    [ "$(sed -n 's/^ //; s/^\.$//; /^Permission/,$p' "$copyright")" = \
      "$(sed -n '/^Permission/,$p' "$source/LICENSE")" ] || fail "copyright's licence text is not LICENSE's"
    gzip -dc "$tmp/unpacked/usr/share/doc/numbrella/changelog.gz" | head -n 1 |
      grep -q "^numbrella ($(dpkg-deb -f "$deb" Version)) " || fail "changelog.gz does not start with this version"
    if [ $failures -ne 0 ]; then cat "$tmp/contents"; dpkg-deb -I "$deb"; fi
  fi
fi

# (d) lintian: no error tags; its warnings and notes are shown.
if [ -n "${deb:-}" ] && [ -f "$deb" ]; then
  if command -v lintian >/dev/null 2>&1; then
    lintian --fail-on error --display-info "$deb" >"$tmp/lintian.log" 2>&1 ||
      fail "lintian reports errors on the package"
    grep -v 'running with root privileges' "$tmp/lintian.log" || true
  else
    echo "lintian not found: the package was not linted"
    [ $failures -eq 0 ] && exit 77
  fi
fi

[ $failures -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "install tree, man pages and Debian package are complete; lintian finds no error"
