#!/bin/sh
# Runs the recipes of docs/bbs-recipes.md against an install of the build,
# with the BBS directories under a temporary root: each recipe's setup
# exactly as written and nothing else, then, twice, what its BBS does for a
# caller (the way that BBS runs commands), checking that the first caller
# already finds screens and that every caller gets new ones.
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

# A recipe's setup, as a sysop pastes it: /bin/sh, from another directory.
run_setup() {
  setup=$(need_snippet "$1-setup")
  (cd "$tmp" && /bin/sh -c "$setup" >"$tmp/$1-setup.log" 2>&1 </dev/null) ||
    { cat "$tmp/$1-setup.log"; fail "$1: the setup failed"; }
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

# The screens a caller is about to see: present, and (after a caller's run)
# not the ones the caller before saw.
screens_present() {  # BBS BASE EXTENSIONS...
  bbs=$1 base=$2
  shift 2
  for ext in "$@"; do
    [ -s "$base.$ext" ] || fail "$bbs: no $base.$ext"
  done
}
keep_screens() {  # BASE EXTENSIONS...
  base=$1
  shift
  for ext in "$@"; do cp "$base.$ext" "$tmp/seen.$ext" 2>/dev/null; done
}
screens_renewed() {  # BBS BASE EXTENSIONS...
  bbs=$1 base=$2
  shift 2
  for ext in "$@"; do
    cmp -s "$base.$ext" "$tmp/seen.$ext" && fail "$bbs: the caller got the last caller's $base.$ext"
  done
}
# The draw's clock seed counts hundredths of a second: callers come further apart.
next_caller() { sleep 0.05; }

# The last line of a screen, and the screen without it.
last_line() { tail -n 1 "$1"; }
all_but_last() { sed '$d' "$1"; }
# Byte 1 and "@" would start a Ctrl-A or @-code in Synchronet, "|" a Mystic
# display code, "%" an ENiGMA½ MCI code.
holds_no() {  # BBS FILE CHARACTER WHAT
  printf '%s' "$2" | LC_ALL=C grep -q "$3" && fail "$1: $4"
}

mkdir -p "$root/home" "$root/sbbs/text/menu" "$root/sbbs/exec" "$root/sbbs/mods" \
  "$root/mystic/themes/default/text" "$root/home/enigma"

# --- cron: set up, the weekly UPDATE, the generator on a timer ---
run_setup cron
screens_present cron "$root/bbs/lucky/lucky" ans asc rip
line=$(need_snippet cron-update)
check_percent "$line"
cmd=$(cron_command "$line")
numbers=$(cat "$root/bbs/lucky/numbers.txt" 2>/dev/null)
expected="   Winning Numbers For Saturday $(date +%-d) $(date +%B) $(date +%Y) Are: $numbers"
(cd "$root/home" && cron_env /bin/sh -c "$cmd" </dev/null)
status=$?
[ $status -eq 0 ] || { cat "$root/bbs/lucky/update.log" 2>/dev/null; fail "cron UPDATE exited with $status"; }
[ "$(cat "$root/bbs/lucky/Win.Dat" 2>/dev/null)" = "$expected" ] ||
  fail "cron UPDATE wrote '$(cat "$root/bbs/lucky/Win.Dat" 2>/dev/null)', not '$expected'"
has_byte "$(printf '\033')" "$root/bbs/lucky/update.log" && fail "UPDATE under cron wrote escape sequences"
line=$(need_snippet cron-generator)
check_percent "$line"
cmd=$(cron_command "$line")
for _ in 1 2; do
  keep_screens "$root/bbs/lucky/lucky" ans asc rip
  next_caller
  (cd "$root/home" && cron_env /bin/sh -c "$cmd" </dev/null) || fail "cron NUR14B failed"
  screens_renewed cron "$root/bbs/lucky/lucky" ans asc rip
done
has_byte "$(printf '\033')" "$root/bbs/lucky/nur14b.log" && fail "NUR14B under cron wrote escape sequences"
grep -q "$numbers" "$root/bbs/lucky/lucky.asc" || fail "cron: the screens lack the winning numbers"

# --- Synchronet: set up; per caller, the module's system.exec() command ---
run_setup synchronet
menu=$root/sbbs/text/menu/lucky
screens_present synchronet "$menu" ans asc rip
module=$(need_snippet synchronet-module)
cmd=$(printf '%s\n' "$module" | sed -n 's/^system\.exec("\(.*\)");$/\1/p')
[ -n "$cmd" ] || fail "synchronet: the module has no system.exec(\"...\") line"
printf '%s\n' "$module" | grep -A1 -x 'console.clear();' | grep -qx 'bbs.menu("lucky");' ||
  fail "synchronet: the module does not clear the screen right before bbs.menu(\"lucky\")"
for _ in 1 2; do
  keep_screens "$menu" ans asc rip
  next_caller
  # system() runs it through /bin/sh; a BBS service has no useful environment.
  (cd / && env -i /bin/sh -c "$cmd" </dev/null) ||
    { cat "$root/sbbs/xtrn/lucky/nur14b.log" 2>/dev/null; fail "synchronet: the module's command failed"; }
  screens_renewed synchronet "$menu" ans asc rip
done
grep -q 'Error' "$root/sbbs/xtrn/lucky/nur14b.log" 2>/dev/null && fail "synchronet: nur14b.log holds an error"
for ext in ans asc rip; do
  f=$menu.$ext
  [ -f "$f" ] || continue
  has_byte "$(printf '\001')" "$f" && fail "synchronet: lucky.$ext holds byte 1 (a Ctrl-A code)"
  # In the RIP screen "@" is RIP's own text command, and no pause code ends it.
  [ $ext = rip ] && continue
  [ "$(last_line "$f")" = "$(printf '@PAUSE@\r')" ] || fail "synchronet: lucky.$ext does not end with @PAUSE@"
  holds_no synchronet "$(all_but_last "$f")" '@' "lucky.$ext holds an @ before its last line"
done

# --- Mystic: set up; per caller, the D- Data through /bin/sh, then GD ---
run_setup mystic
text=$root/mystic/themes/default/text
display=$(need_snippet mystic-display)
screens_present mystic "$text/$display" ans asc
data=$(need_snippet mystic-door)
for _ in 1 2; do
  keep_screens "$text/$display" ans asc
  next_caller
  # The node's own output is the caller's terminal.
  (cd / && env -i PATH=/usr/bin:/bin /bin/sh -c "$data" </dev/null >"$tmp/mystic.out") ||
    fail "mystic: the door command failed"
  [ "$(cat "$tmp/mystic.out")" = "$(printf '\033[2J\033[H')" ] ||
    fail "mystic: the caller's terminal got '$(od -c "$tmp/mystic.out" | head -3)', not just a clear screen"
  screens_renewed mystic "$text/$display" ans asc
done
for ext in ans asc; do
  f=$text/$display.$ext
  [ -f "$f" ] || continue
  [ "$(last_line "$f")" = "$(printf '|PA\r')" ] || fail "mystic: lucky.$ext does not end with |PA"
  holds_no mystic "$(all_but_last "$f")" '|' "lucky.$ext holds a | (a display code) before its last line"
done

# --- ENiGMA½: set up; per caller, the door's cmd and args in its cwd ---
run_setup enigma
menus=$(need_snippet enigma-menus)
field() { printf '%s\n' "$menus" | sed -n "s/^ *$1: *//p" | head -n 1; }
art=$(field art)
cwd=$(field cwd)
[ "$(field cmd)" = /bin/sh ] || fail "enigma: the door's cmd is not /bin/sh"
if [ "$(field dropFileType)" != none ] || [ "$(field io)" != stdio ]; then
  fail "enigma: not dropFileType none, io stdio"
fi
args=$(printf '%s\n' "$menus" | sed -n 's/^ *args: *\[ *"-c", *"\(.*\)" *\] *$/\1/p')
[ -n "$args" ] || fail "enigma: no args [ \"-c\", \"...\" ]"
[ "$(printf '%s\n' "$menus" | sed -n 's/^ *next: *//p' | tr '\n' ' ')" = "luckyNumbersShow mainMenu " ] ||
  fail "enigma: the door does not go on to luckyNumbersShow and that back to mainMenu"
printf '%s\n' "$menus" | grep -q '^luckyNumbersShow: {$' || fail "enigma: no luckyNumbersShow menu"
need_snippet enigma-submit | grep -q 'action: @menu:luckyNumbers$' || fail "enigma: the submit entry calls no luckyNumbers"
[ "$art" = "$root/home/enigma/lucky/lucky.ans" ] || fail "enigma: the art is $art, not the setup's ANSI file"
screens_present enigma "${art%.ans}" ans
for _ in 1 2; do
  keep_screens "${art%.ans}" ans
  next_caller
  # io: stdio runs the door in a pseudo-terminal that is the caller's screen.
  if command -v script >/dev/null 2>&1; then
    (cd "$cwd" && script -qec "/bin/sh -c '$args'" /dev/null </dev/null >"$tmp/enigma.out" 2>&1) ||
      { cat "$tmp/enigma.out"; fail "enigma: the door failed in a pseudo-terminal"; }
  else
    (cd "$cwd" && /bin/sh -c "$args" </dev/null >"$tmp/enigma.out" 2>&1) || fail "enigma: the door failed"
  fi
  [ -s "$tmp/enigma.out" ] && fail "enigma: the door showed the caller '$(head -c 200 "$tmp/enigma.out")'"
  screens_renewed enigma "${art%.ans}" ans
done
f=$art
[ -f "$f" ] && has_byte '%' "$f" && fail "enigma: lucky.ans holds a % (an MCI code)"

[ $failures -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "every recipe of docs/bbs-recipes.md ran as written and gave each caller new screens"
