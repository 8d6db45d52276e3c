#!/usr/bin/env bash
# Takes screenshots of the real window under Xvfb: the start screen, every view, the registry
# view, the fixture form, the keypad and the load input form, at one screen size.
#
#   bash scripts/screens.sh BUILD OUT_DIR [WIDTHxHEIGHT]
#
# With two builds, `compare -metric AE` of the same names tells whether the window changed.
set -euo pipefail
build=$(cd "$1" && pwd); out=$2; size=${3:-1920x1080}
mkdir -p "$out"; cd "$(dirname "$0")/.."
disp=:$((90 + RANDOM % 200))
Xvfb "$disp" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 & xpid=$!
home=$(mktemp -d); trap 'kill $xpid $apid 2>/dev/null; rm -rf "$home"' EXIT
sleep 1
export DISPLAY=$disp HOME=$home XDG_CONFIG_HOME=$home/.config LANG=C.UTF-8
cp examples/sample.kdt "$home/sample.kdt"
"$build/vantrel" "$home/sample.kdt" >/dev/null 2>&1 & apid=$!
win=""; for _ in $(seq 50); do win=$(xdotool search --onlyvisible --name ' — Vantrel$' 2>/dev/null | head -1) && [ -n "$win" ] && break; sleep 0.2; done
[ -n "$win" ] || { echo "no window" >&2; exit 1; }
sleep 1.5
shot() { sleep 0.8; import -window root "$out/$1.png"; }
# the top bar's buttons, relative to the window's client area (menu bar above)
eval "$(xdotool getwindowgeometry --shell "$win")"
click() { xdotool mousemove --window "$win" "$1" "$2" click ${3:-1}; }
dbl() { xdotool mousemove --window "$win" "$1" "$2" click --repeat 2 --delay 80 1; }
bar=22   # the menu bar's height above the top bar
shot start
click 548 $((bar + 19)); shot type            # 負荷別集計
click 648 $((bar + 19)); shot place           # 場所別集計
click 760 $((bar + 19)); shot panel           # 盤負荷リスト
click 880 $((bar + 19)); shot circuit         # 盤回路(容量確認)
click 200 $((bar + 19)); shot takeoff         # 拾出表
dbl 300 $((bar + 90)); shot entryform         # a take-off entry in the load input form
xdotool key Escape; sleep 0.5
click 60 $((bar + 19)); shot registry         # 器具登録
dbl 300 $((bar + 90)); shot fixtureform       # a fixture in the registration form
fw=$(xdotool search --name '器具登録フォーム' | head -1)
[ -n "$fw" ] && xdotool mousemove --window "$fw" 524 52 click 1
shot keypad
