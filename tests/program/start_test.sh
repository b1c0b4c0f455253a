#!/usr/bin/env bash
# The program started as a person starts it: its options, a folder given on
# the command line, and the desktop menu's question for a folder.
#   start_test.sh PROGRAM        (needs a display and xdotool)
set -u
program="$1"
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
# Waits for a visible window of process $1 whose title matches $2.
window_of() {
    timeout 30 xdotool search --sync --onlyvisible --pid "$1" --name "$2" 2>/dev/null | head -1
}

help="$("$program" --help)" || fail "--help exited with $?"
[[ "$help" == Usage:* ]] || fail "--help printed: $help"
[ "$("$program" --version)" = "Brindlemark 0.6" ] || fail "--version"

for folder in "$work/missing" "$work/a-file"; do
    : >"$work/a-file"
    output="$("$program" "$folder" 2>"$work/stderr")"
    code=$?
    [ $code -eq 2 ] || fail "$folder: exit code $code"
    [ -z "$output" ] || fail "$folder: printed $output"
    grep -q "brindlemark: cannot open the folder '$folder'" "$work/stderr" ||
        fail "$folder: said $(cat "$work/stderr")"
done

# A folder given: the program works in it, whatever folder it was started from.
mkdir -p "$work/collection/assets/A"
: >"$work/collection/assets/A/crate.obj"
# Its first scan runs once the window is active; the stopwatch reports it to
# the terminal only when asked for.
for option in "" --profile; do
    (cd / && exec "$program" $option "$work/collection" 2>"$work/stderr") &
    pid=$!
    window="$(window_of $pid Brindlemark)"
    [ -n "$window" ] || fail "no main window"
    [ "$(readlink /proc/$pid/cwd)" = "$work/collection" ] || fail "working folder $(readlink /proc/$pid/cwd)"
    xdotool windowfocus --sync "$window"
    sleep 1.5
    kill $pid
    wait $pid 2>/dev/null
    # A user who starts it from a shell sees no toolkit complaints either.
    grep -q "Gtk-CRITICAL\|Gtk-WARNING" "$work/stderr" && fail "GTK complained: $(grep Gtk- "$work/stderr" | head -2)"
    reports=$(grep -c PROFILING "$work/stderr")
    if [ -z "$option" ]; then
        [ "$reports" -eq 0 ] || fail "the stopwatch's report without --profile"
    else
        [ "$reports" -gt 0 ] || fail "no stopwatch report with --profile"
    fi
done

# From the menu without a folder: it asks for one; Cancel quits, nothing else starts.
(cd "$work" && exec "$program" --ask-for-folder) &
pid=$!
dialog="$(window_of $pid "Choose the folder")"
[ -n "$dialog" ] || fail "no folder question"
xdotool windowfocus --sync "$dialog" key Escape
for _ in $(seq 100); do
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
done
kill -0 $pid 2>/dev/null && fail "still running after Cancel"
wait $pid
code=$?
[ $code -eq 0 ] || fail "exit code $code after Cancel"
[ ! -e "$work/config.cfg" ] || fail "the window opened after Cancel"
echo "start_test: all passed"
