#!/bin/sh
# Makes the pictures of docs/: the ANSI and ASCII screens as a caller's
# terminal shows them, and the PREP14B dialogue as an operator's terminal
# shows it, each rendered to PNG by ansilove with the CP437 80x25 font; and
# the RIP screen as RIPtermJS, a RIPscrip 1.54 viewer in JavaScript, draws
# it in headless Chromium.
#
# Needs: cmake, g++, ansilove; for the dialogue also tmux and python3; for
# the RIP screen chromium, git and python3
#   sudo apt-get install ansilove tmux python3 chromium git
# Usage: docs/make-pictures.sh        (writes docs/*.png and docs/*.txt)
#
# RIPtermJS (by Carl Gorringe, MPL-2.0) is in neither Debian nor npm, so this
# maintainer's script clones it from GitHub and checks out the commit below,
# into build/pictures/RIPtermJS; RIPTERMJS_REPO names another clone or
# mirror to take it from. None of its code is kept in this repository.
ripterm_url=https://github.com/cgorringe/RIPtermJS.git
ripterm_commit=07f9f6b5a544fbe46c4447a7c6581d47d841d538
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
docs=$top/docs
build=$top/build/pictures

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" >/dev/null

work=$(mktemp -d)
server=""  # the web server of the RIP picture, while it runs
trap '[ -z "$server" ] || kill $server 2>/dev/null || true
      tmux -L numbrella-pictures kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

# --- The caller's screens -------------------------------------------------
# The demo directory with a fixed configuration: pause line on, no BBS pause
# code (it would show as a stray glyph), the week's winning line on.
cp "$top/demo/WIN.DAT" "$work/"
printf 'lucky.ans\r\nlucky.asc\r\nlucky.rip\r\nY\r\n0\r\nY\r\n' >"$work/NUR14B.CFG"
(cd "$work" && "$build/generator/NUR14B" >/dev/null)
ansilove -q -t ans -o "$docs/ansi-screen.png" "$work/lucky.ans"
ansilove -q -t ans -o "$docs/ascii-screen.png" "$work/lucky.asc"
echo "wrote docs/ansi-screen.png and docs/ascii-screen.png"

# --- The RIP screen -----------------------------------------------------------
# A function, so that a missing tool skips this picture alone; its body is
# not indented, as it holds here-documents.
rip_picture() {
for tool in chromium git python3; do
  command -v $tool >/dev/null 2>&1 || { echo "$tool not found: the RIP picture was not made"; return 0; }
done
ripterm=$build/RIPtermJS
if [ "$(git -C "$ripterm" rev-parse HEAD 2>/dev/null)" != "$ripterm_commit" ]; then
  rm -rf "$ripterm"
  git clone -q --no-checkout "${RIPTERMJS_REPO:-$ripterm_url}" "$ripterm"
  git -C "$ripterm" -c advice.detachedHead=false checkout -q "$ripterm_commit"
fi

# The page RIPtermJS draws lucky.rip on (the screen written above, winning
# line on), at full speed into its 640x350 canvas; the canvas then goes into
# the page as a PNG data URL, which Chromium's --dump-dom hands back.
mkdir "$work/rip"
cp "$work/lucky.rip" "$work/rip/"
ln -s "$ripterm" "$work/rip/RIPtermJS"
cat >"$work/rip/index.html" <<'HTML'
<!DOCTYPE html>
<html><head><meta charset="utf-8"></head>
<body style="margin:0; background:#000">
<canvas id="rip" width="640" height="350"></canvas>
<pre id="png"></pre>
<script src="RIPtermJS/src/BGI.js"></script>
<script src="RIPtermJS/src/ripterm.js"></script>
<script>
(async () => {
  const term = new RIPterm({ canvasId: 'rip', fontsPath: 'RIPtermJS/fonts',
                             iconsPath: 'RIPtermJS/icons', timeInterval: 0, logQuiet: true });
  await term.initFonts();
  await term.openURL('lucky.rip');
  await term.play();
  document.getElementById('png').textContent = document.getElementById('rip').toDataURL('image/png');
})().catch(e => { document.getElementById('png').textContent = 'failed: ' + e; });
</script>
</body></html>
HTML

# Served on the loopback only, on a port the system picks: the page fetches
# the fonts and the screen, which a file: page may not.
python3 - "$work/rip" "$work/port" >"$work/http.log" 2>&1 <<'PY' &
import functools, http.server, sys
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[1])
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
open(sys.argv[2] + ".new", "w").write(str(server.server_port))
__import__("os").rename(sys.argv[2] + ".new", sys.argv[2])
server.serve_forever()
PY
server=$!
for _ in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do
  [ -s "$work/port" ] && break
  sleep 0.2
done
sandbox=""
[ "$(id -u)" -ne 0 ] || sandbox=--no-sandbox  # Chromium's sandbox will not run as root
# shellcheck disable=SC2086
chromium --headless --disable-gpu --disable-quic --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync \
  --user-data-dir="$work/chromium" $sandbox --virtual-time-budget=30000 \
  --dump-dom "http://127.0.0.1:$(cat "$work/port")/index.html" >"$work/dom.html" 2>"$work/chromium.log" ||
  { cat "$work/chromium.log"; exit 1; }
python3 - "$work/dom.html" "$docs/rip-screen.png" <<'PY'
import base64, re, sys
dom = open(sys.argv[1], encoding="utf-8").read()
m = re.search(r'<pre id="png">data:image/png;base64,([A-Za-z0-9+/=]+)</pre>', dom)
if not m:
    sys.exit("RIPtermJS drew no picture: " + re.sub(r"\s+", " ", dom)[-300:])
open(sys.argv[2], "wb").write(base64.b64decode(m.group(1)))
PY
kill $server
server=""
echo "wrote docs/rip-screen.png (RIPtermJS at $ripterm_commit)"
}
rip_picture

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
