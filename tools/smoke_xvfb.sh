#!/bin/sh
# Smoke test: the real program under a real X server (Xvfb) opens its main
# window with the expected caption. Usage: smoke_xvfb.sh PATH-TO-CORVANE
set -u
program="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" HOME="$work"
if ! command -v xvfb-run >/dev/null || ! command -v xwininfo >/dev/null; then
    echo "SKIP: xvfb-run or xwininfo missing"; exit 77
fi
cat > "$work/check.sh" <<'INNER'
#!/bin/sh
"$1" & pid=$!
for i in $(seq 1 100); do
    if xwininfo -root -tree 2>/dev/null | grep -q '"Corvane V1.2 Beta'; then
        xwininfo -root -tree | grep '"Corvane V1.2 Beta' | head -1
        kill $pid; wait $pid 2>/dev/null; exit 0
    fi
    kill -0 $pid 2>/dev/null || { echo "corvane exited early"; exit 1; }
    sleep 0.1
done
echo "no main window after 10 s"; kill $pid; exit 1
INNER
chmod +x "$work/check.sh"
xvfb-run -a -s "-screen 0 1280x1024x24" "$work/check.sh" "$program"
