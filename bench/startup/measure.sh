#!/usr/bin/env bash
# Start-up of the app against a bare Qt window, under one Xvfb: the time from
# exec to the first mapped window and the peak resident size, median of RUNS
# interleaved runs (default 7), with the device helper running and without.
#   bench/startup/measure.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
app=$build/app/zuridevizav
hid=$build/app/hid
runs=${RUNS:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O2 "$here/MapWatch.cpp" -o "$work/mapwatch" $(pkg-config --cflags --libs xcb)
g++ -std=c++20 -O2 -fPIC "$here/BareWindow.cpp" -o "$work/bare" $(pkg-config --cflags --libs Qt6Widgets)

# One session bus per run, so a helper the app started never outlives it.
cat > "$work/with-helper.sh" <<INNER
#!/usr/bin/env bash
"$hid" --log /dev/null >/dev/null &
for n in \$(seq 1 200); do "$hid" send reload >/dev/null 2>&1 && break; sleep 0.02; done
"$work/mapwatch" "$app"
kill %1
INNER
cat > "$work/inside.sh" <<INNER
#!/usr/bin/env bash
export QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME=$work/config
mkdir -p \$XDG_CONFIG_HOME
for i in \$(seq 1 $runs); do
  echo "bare \$("$work/mapwatch" "$work/bare")"
  echo "app-helper \$(dbus-run-session -- bash "$work/with-helper.sh")"
  echo "app-nohelper \$(dbus-run-session -- "$work/mapwatch" "$app")"
done
INNER
chmod +x "$work/inside.sh"
xvfb-run -a -s '-screen 0 1600x1000x24' "$work/inside.sh" 2>"$work/errors" > "$work/results" || true
[ -n "${VERBOSE:-}" ] && cat "$work/results" "$work/errors"
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
floor=$(awk '$1 == "bare" { print $2 }' "$work/results" | median)
for kind in bare app-helper app-nohelper; do
  ms=$(awk -v k=$kind '$1 == k { print $2 }' "$work/results" | median)
  kb=$(awk -v k=$kind '$1 == k { print $3 }' "$work/results" | median)
  awk -v k=$kind -v ms="$ms" -v kb="$kb" -v floor="$floor" 'BEGIN {
    printf "%-13s map %7.1f ms (%.2fx the bare window)  peak RSS %6.1f MiB\n", k, ms, ms / floor, kb / 1024 }'
done
