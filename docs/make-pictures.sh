#!/bin/sh
# Makes the pictures of docs/: the ANSI and ASCII screens as a caller's
# terminal shows them, and the PREP14B dialogue as an operator's terminal
# shows it, each rendered to PNG by ansilove with the CP437 80x25 font.
#
# Needs: cmake, g++, ansilove; for the dialogue also tmux and python3
#   sudo apt-get install ansilove tmux python3
# Usage: docs/make-pictures.sh        (writes docs/*.png and docs/*.txt)
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
docs=$top/docs
build=$top/build/pictures

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" >/dev/null

work=$(mktemp -d)
trap 'tmux -L numbrella-pictures kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

# --- The caller's screens -------------------------------------------------
# The demo directory with a fixed configuration: pause line on, no BBS pause
# code (it would show as a stray glyph), the week's winning line on.
cp "$top/demo/WIN.DAT" "$work/"
printf 'lucky.ans\r\nlucky.asc\r\nlucky.rip\r\nY\r\n0\r\nY\r\n' >"$work/NUR14B.CFG"
(cd "$work" && "$build/generator/NUR14B" >/dev/null)
ansilove -q -t ans -o "$docs/ansi-screen.png" "$work/lucky.ans"
ansilove -q -t ans -o "$docs/ascii-screen.png" "$work/lucky.asc"
echo "wrote docs/ansi-screen.png and docs/ascii-screen.png"

# --- The operator's dialogue ------------------------------------------------
prep=$build/setup/PREP14B
if [ ! -x "$prep" ]; then
  echo "no PREP14B in this build: the dialogue picture was not made"
  exit 0
fi
for tool in tmux python3; do
  command -v $tool >/dev/null 2>&1 || { echo "$tool not found: the dialogue picture was not made"; exit 0; }
done

# PREP14B runs in an 80x25 tmux pane under a UTF-8 locale, gets its answers
# as keys, and the pane, colours included, is captured after "Done!".
mkdir "$work/setup"
tmx() { tmux -L numbrella-pictures -f /dev/null "$@"; }
LANG=C.UTF-8 tmx -u new-session -d -x 80 -y 25 -c "$work/setup" \
  "LANG=C.UTF-8 '$prep'; sleep 60"
tmx set-option -g status off
tmx resize-window -x 80 -y 25 2>/dev/null || true
sleep 0.5
for answer in /bbs/text/lucky.ans /bbs/text/lucky.asc /bbs/text/lucky.rip; do
  tmx send-keys -l "$answer"
  tmx send-keys Enter
  sleep 0.2
done
for key in y 0 N; do
  tmx send-keys -l "$key"
  sleep 0.2
done
sleep 0.5
tmx capture-pane -p -e -t 0 >"$work/pane.utf8"
tmx capture-pane -p -t 0 >"$docs/prep14b-dialogue.txt"
tmx kill-server

# tmux writes colours as the terminal got them, bright ones as 90-97, which
# ansilove does not know: turn every SGR into the PC form (bold for bright,
# blink as is) and the text back into CP437.
python3 - "$work/pane.utf8" "$work/pane.ans" <<'EOF'
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
fg, bg, bold, blink = 7, 0, False, False
high = False  # a 90-97 colour
def sgr(m):
    global fg, bg, bold, blink, high
    for c in [int(c) if c else 0 for c in m.group(1).split(";")]:
        if c == 0: fg, bg, bold, blink, high = 7, 0, False, False, False
        elif c == 1: bold = True
        elif c == 22: bold = False
        elif c == 5: blink = True
        elif c == 25: blink = False
        elif 30 <= c <= 37: fg, high = c - 30, False
        elif 90 <= c <= 97: fg, high = c - 90, True
        elif c == 39: fg, high = 7, False
        elif 40 <= c <= 47: bg = c - 40
        elif c == 49: bg = 0
    return "\x1b[0;%s%s3%d;4%dm" % ("1;" if bold or high else "", "5;" if blink else "", fg, bg)
out = re.sub(r"\x1b\[([0-9;]*)m", sgr, text)
open(sys.argv[2], "wb").write(out.replace("\n", "\r\n").encode("cp437", "replace"))
EOF
ansilove -q -t ans -o "$docs/prep14b-dialogue.png" "$work/pane.ans"
echo "wrote docs/prep14b-dialogue.png and docs/prep14b-dialogue.txt"
