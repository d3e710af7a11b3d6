# shellcheck shell=bash
# Sourced by the checks that run a host on a dummy JACK server. They keep their files, logs
# included, in the scratch folder $work.

# Runs the calling script again under a virtual display when it has none: with_display "$@"
with_display() {
    if [ -z "${DISPLAY:-}" ]; then
        exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
    fi
}

# fail MESSAGE: says what failed, shows every log and ends the check.
fail() {
    echo "FAIL: $*"
    for f in "$work"/*.log; do
        echo "--- $(basename "$f")"
        cat "$f"
    done
    exit 1
}

# The exit trap: stop PID... stops each process still running and removes $work. One that ignores
# SIGTERM for five seconds (jackd under load has) is killed, so a check never hangs on its cleanup.
stop() {
    for pid in "$@"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "$@"; do
        for _ in $(seq 1 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}

# start_jack NAME: a dummy server at 48 kHz that JACK clients of this script use; sets $jack_pid.
# Give each check a fixed name: JACK frees a registry slot only for a new server of the same
# name, so names that change every run fill its eight slots once a few servers were killed.
start_jack() {
    export JACK_DEFAULT_SERVER="$1"
    export JACK_NO_AUDIO_RESERVATION=1
    jackd --no-realtime -n "$1" -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
    jack_pid=$!
    jack_wait -w -t 10 >/dev/null 2>&1 || fail "jackd did not start"
}

# shoot_window WINDOW FILE WHAT: a screenshot of an X window; fails when it looks blank.
shoot_window() {
    import -window "$1" "$2"
    local colours size
    colours="$(convert "$2" -format %k info:)"
    size="$(identify -format '%wx%h' "$2")"
    echo "screenshot: $2 ($size, $colours colours)"
    [ "$colours" -ge 200 ] || fail "$3 looks blank ($colours colours)"
}
