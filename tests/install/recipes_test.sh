#!/bin/sh
# Runs the snippets of docs/bbs-recipes.md against an install of the build,
# each the way its BBS or cron runs commands, with the BBS directories under
# a temporary root, and checks the files they leave where the BBS looks.
# Usage: recipes_test.sh BUILD_DIR SOURCE_DIR BINDIR
set -u
build=$1 source=$2 bindir=$3
doc=$source/docs/bbs-recipes.md
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
root=$tmp/root
bin=$prefix/$bindir
if ! cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1; then
  cat "$tmp/install.log"
  echo "FAIL: cmake --install"
  exit 1
fi

# The snippet after "<!-- recipe: NAME -->", its paths moved under the root.
snippet() {
  awk -v mark="<!-- recipe: $1 -->" '
    $0 == mark { found = 1; next }
    found == 1 && /^```/ { inside = 1; found = 2; next }
    inside && /^```/ { exit }
    inside { print }' "$doc" |
  sed -e "s#/usr/bin/\(NUR14B\|PREP14B\|UPDATE\)#$bin/\1#g" \
      -e "s#/sbbs/#$root/sbbs/#g" -e "s#/mystic/#$root/mystic/#g" \
      -e "s#/home/enigma/#$root/home/enigma/#g" -e "s#/bbs/#$root/bbs/#g"
}

# Prints the snippet; an empty one makes every check that uses it fail.
need_snippet() {
  text=$(snippet "$1")
  [ -n "$text" ] || echo "FAIL: docs/bbs-recipes.md has no recipe $1" >&2
  printf '%s\n' "$text"
}

# cron's environment: no terminal, no TERM.
cron_env() { env -i HOME="$root/home" LOGNAME=bbs SHELL=/bin/sh PATH=/usr/bin:/bin "$@"; }

# cron ends a command at an unescaped %.
check_percent() {
  printf '%s\n' "$1" | sed 's/\\%//g' | grep -q '%' && fail "unescaped % in: $1"
}

# A crontab line's command, as cron hands it to /bin/sh.
cron_command() {
  printf '%s\n' "$1" | sed -e 's/^[^ ]* [^ ]* [^ ]* [^ ]* [^ ]*  *//' -e 's/\\%/%/g'
}

has_byte() { LC_ALL=C grep -q "$1" "$2"; }

screens_present() {  # DIR BBS-NAME EXTENSIONS...
  dir=$1 bbs=$2
  shift 2
  for ext in "$@"; do
    [ -s "$dir/lucky.$ext" ] || fail "$bbs: no $dir/lucky.$ext"
  done
}

mkdir -p "$root/home" "$root/bbs/lucky" "$root/sbbs/text/menu" "$root/sbbs/exec" \
  "$root/mystic/themes/default/text" "$root/home/enigma"
numbers='03 12 19 27 33 41'
printf '%s\n' "$numbers" >"$root/bbs/lucky/numbers.txt"

# --- cron: the weekly UPDATE fed from a pipe ---
line=$(need_snippet cron-update)
check_percent "$line"
cmd=$(cron_command "$line")
expected="   Winning Numbers For Saturday $(date +%-d) $(date +%B) $(date +%Y) Are: $numbers"
(cd "$root/home" && cron_env /bin/sh -c "$cmd" </dev/null)
status=$?
[ $status -eq 0 ] || { cat "$root/bbs/lucky/update.log" 2>/dev/null; fail "cron UPDATE exited with $status"; }
[ "$(cat "$root/bbs/lucky/Win.Dat" 2>/dev/null)" = "$expected" ] ||
  fail "cron UPDATE wrote '$(cat "$root/bbs/lucky/Win.Dat" 2>/dev/null)', not '$expected'"
has_byte "$(printf '\033')" "$root/bbs/lucky/update.log" && fail "UPDATE under cron wrote escape sequences"

# --- cron: the generator on a timer ---
printf 'lucky.ans\nlucky.asc\nlucky.rip\nN0Y' | (cd "$root/bbs/lucky" && "$bin/PREP14B" >/dev/null) ||
  fail "PREP14B through a pipe"
line=$(need_snippet cron-generator)
check_percent "$line"
cmd=$(cron_command "$line")
(cd "$root/home" && cron_env /bin/sh -c "$cmd" </dev/null) || fail "cron NUR14B failed"
screens_present "$root/bbs/lucky" cron ans asc rip
has_byte "$(printf '\033')" "$root/bbs/lucky/nur14b.log" && fail "NUR14B under cron wrote escape sequences"

# --- the three BBS packages: set up once, then the event ---
for bbs in synchronet mystic enigma; do
  setup=$(need_snippet "$bbs-setup")
  (cd "$tmp" && /bin/sh -c "$setup" >"$tmp/$bbs-setup.log" 2>&1 </dev/null) ||
    { cat "$tmp/$bbs-setup.log"; fail "$bbs: setup snippet failed"; }
done
cp "$root/bbs/lucky/Win.Dat" "$root/sbbs/xtrn/lucky/" 2>/dev/null || fail "synchronet: no working directory"
cp "$root/bbs/lucky/Win.Dat" "$root/mystic/lucky/" 2>/dev/null || fail "mystic: no working directory"
cp "$root/bbs/lucky/Win.Dat" "$root/home/enigma/lucky/" 2>/dev/null || fail "enigma: no working directory"

# Synchronet: the Logout event's script, from another directory, no environment.
need_snippet synchronet-event >"$root/sbbs/exec/nur14b-event"
chmod +x "$root/sbbs/exec/nur14b-event"
(cd / && env -i "$root/sbbs/exec/nur14b-event" </dev/null) ||
  { cat "$root/sbbs/xtrn/lucky/nur14b.log" 2>/dev/null; fail "synchronet: the event script failed"; }
screens_present "$root/sbbs/text/menu" synchronet ans asc rip
for ext in ans asc rip; do
  f=$root/sbbs/text/menu/lucky.$ext
  [ -f "$f" ] || continue
  has_byte "$(printf '\001')" "$f" && fail "synchronet: lucky.$ext holds byte 1 (a Ctrl-A code)"
  # In the RIP screen "@" is RIP's own text command.
  [ $ext = rip ] || ! has_byte '@' "$f" || fail "synchronet: lucky.$ext holds an @"
  has_byte '@PAUSE' "$f" && fail "synchronet: lucky.$ext holds @PAUSE"
done

# Mystic: the Data field through /bin/sh, from another directory.
data=$(need_snippet mystic-event)
(cd / && env -i PATH=/usr/bin:/bin /bin/sh -c "$data" </dev/null) || fail "mystic: the door command failed"
screens_present "$root/mystic/themes/default/text" mystic ans asc
for ext in ans asc; do
  f=$root/mystic/themes/default/text/lucky.$ext
  [ -f "$f" ] && has_byte '|' "$f" && fail "mystic: lucky.$ext holds a | (a pipe code)"
done

# ENiGMA½: the @execute action and its args, in a pseudo-terminal, no cwd.
event=$(need_snippet enigma-event)
printf '%s\n' "$event" | grep -q 'action: @execute:/bin/sh$' || fail "enigma: no @execute:/bin/sh action"
cmd=$(printf '%s\n' "$event" | sed -n 's/.*args: *\[ *"-c", *"\(.*\)" *\].*/\1/p')
[ -n "$cmd" ] || fail "enigma: no args [ \"-c\", \"...\" ]"
if command -v script >/dev/null 2>&1; then
  (cd / && script -qec "/bin/sh -c '$cmd'" /dev/null </dev/null >"$tmp/enigma.log" 2>&1) ||
    { cat "$tmp/enigma.log"; fail "enigma: the event failed in a pseudo-terminal"; }
else
  (cd / && /bin/sh -c "$cmd" </dev/null >"$tmp/enigma.log" 2>&1) || fail "enigma: the event failed"
fi
screens_present "$root/home/enigma/lucky" enigma ans asc rip
for ext in ans asc; do
  f=$root/home/enigma/lucky/lucky.$ext
  [ -f "$f" ] && has_byte '%' "$f" && fail "enigma: lucky.$ext holds a % (an MCI code)"
done

[ $failures -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "every recipe of docs/bbs-recipes.md ran and left its screens in place"
