# shellcheck shell=bash
# Sourced by the checks that run Ardour 7 headless (its Lua session runner) on the built plug-ins.
# Everything Ardour writes stays in the scratch folder $ARD_WORK, which the caller removes.
#   ardour_env BUILD_ARTEFACTS   sets Ardour's environment for the VST3/ and LV2/ under BUILD_ARTEFACTS
#   ardour_base SECONDS          records SECONDS of the dummy backend's sine into session $ARD_WORK/sess/base
#   ardour_lua SESSION SCRIPT    runs tests/ardour/SCRIPT on a copy-ready session folder
ardour_tests="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../tests/ardour" && pwd)"
luasession=/usr/lib/ardour7/luasession

# Exits 0 with a message when Ardour is not there: the check is skipped, not failed.
ardour_require() {
    if [ ! -x "$luasession" ]; then
        echo "SKIP: Ardour 7 (Debian package ardour) is not installed"
        exit 0
    fi
}

ardour_env() {
    local artefacts
    artefacts="$(cd "$1" && pwd)"
    export ARD_WORK
    ARD_WORK="$(mktemp -d)"
    export SCRIPTS="$ardour_tests"
    mkdir -p "$ARD_WORK"/{home/.config/ardour7,run,sess,ardour_dll}
    touch "$ARD_WORK/home/.config/ardour7/.a7" # skips the first-run wizard
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<Ardour>\n  <Config>\n    <Option name="hide-dummy-backend" value="0"/>\n  </Config>\n</Ardour>\n' \
        >"$ARD_WORK/home/.config/ardour7/config"
    for d in /usr/lib/ardour7/backends /usr/lib/ardour7/panners; do
        ln -sfn "$d" "$ARD_WORK/ardour_dll/$(basename "$d")"
    done
    for x in ardour-exec-wrapper ardour-vst3-scanner; do
        ln -sf "/usr/lib/ardour7/$x" "$ARD_WORK/ardour_dll/$x"
    done
    export HOME="$ARD_WORK/home" XDG_CONFIG_HOME="$ARD_WORK/home/.config" XDG_CACHE_HOME="$ARD_WORK/home/.cache"
    export XDG_RUNTIME_DIR="$ARD_WORK/run" XDG_DATA_HOME="$ARD_WORK/home/.local/share"
    export LD_LIBRARY_PATH=/usr/lib/ardour7
    export ARDOUR_DATA_PATH=/usr/share/ardour7 ARDOUR_CONFIG_PATH=/etc/ardour7
    export ARDOUR_DLL_PATH="$ARD_WORK/ardour_dll" VAMP_PATH=/usr/lib/ardour7/vamp
    export VST3_PATH="$artefacts/VST3" LV2_PATH="$artefacts/LV2:/usr/lib/lv2"
    # luasession reads only the scanner's cache, and only when it is newer than the plug-in in whole
    # seconds: right after a build, scan in the next second.
    local newest
    newest="$(find "$artefacts/VST3/TALVO Gyrel.vst3" -type f -printf '%T@\n' 2>/dev/null | sort -n | tail -1 || true)"
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        if [ -z "$newest" ] || [ "$(date +%s)" -gt "${newest%.*}" ]; then break; fi
        sleep 0.2
    done
    /usr/lib/ardour7/ardour-vst3-scanner -q "$artefacts/VST3/TALVO Gyrel.vst3" >/dev/null 2>&1 || true
}

# ardour_lua SESSION_DIR SCRIPT [VAR=VALUE...]: one headless Ardour process, at most two minutes.
ardour_lua() {
    local dir="$1" script="$2"
    shift 2
    env SESS_DIR="$dir" "$@" timeout 120 "$luasession" "$ardour_tests/$script" 2>&1 | grep -v '^lua\|Reason\|Butler'
}

ardour_base() {
    ardour_lua "$ARD_WORK/sess/base" base.lua SECS="$1" >"$ARD_WORK/base.log"
    [ -f "$ARD_WORK/sess/base/t.ardour" ] || { cat "$ARD_WORK/base.log"; echo "FAIL: Ardour made no session"; exit 1; }
}
