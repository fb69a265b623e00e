# Sourced by the benchmarks that need a desktop: a virtual screen of 1920x1080 with openbox on a free
# display, no session bus and no desktop name (the program then paints the X11 root window), a local
# picture server on 127.0.0.1, and cleanup of all of it on exit. Sets DISPLAY, work, port.

work=$(mktemp -d)
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
started_pids=
cleanup() {
    for pid in $started_pids; do
        kill "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
# An interrupted bench ends here rather than going on without its desktop.
trap 'exit 1' INT TERM

remember() {
    started_pids="$1 $started_pids"
}

now_ms() {
    echo $(($(date +%s%N) / 1000000))
}

start_desktop() {
    # Xvfb takes a free display number itself (one chosen here could be taken by another starter
    # before Xvfb gets it) and writes it into the pipe once it takes clients, or ends the pipe by dying.
    # -noreset: a server that resets as its last client leaves drops a client connecting at that moment.
    mkfifo "$work/display"
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
    remember $!
    display=
    read -r display <"$work/display" || true
    [ -n "$display" ] || { echo "Xvfb did not start" >&2; exit 1; }
    export DISPLAY=":$display"
    export DBUS_SESSION_BUS_ADDRESS=disabled:
    unset XDG_CURRENT_DESKTOP DESKTOP_SESSION
    openbox >/dev/null 2>&1 &
    remember $!
    tries=0
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        tries=$((tries + 1))
        [ "$tries" -lt 100 ] || { echo "openbox did not start" >&2; exit 1; }
        sleep 0.1
    done
}

# Serves the folder $work/www on 127.0.0.1:$port.
start_server() {
    mkdir -p "$work/www"
    port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')
    python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work/www" >/dev/null 2>&1 &
    remember $!
    tries=0
    until curl -s -o /dev/null "http://127.0.0.1:$port/"; do
        tries=$((tries + 1))
        [ "$tries" -lt 100 ] || { echo "the local server did not start" >&2; exit 1; }
        sleep 0.05
    done
}

# The test pictures, made once per run in $work/www.
make_jpeg() { # name width height
    convert -size "$2x$3" plasma:red-blue -quality 90 "$work/www/$1"
}

make_gif() { # name frames
    frames=
    i=0
    while [ "$i" -lt "$2" ]; do
        frames="$frames xc:hsl($((i * 360 / $2)),90%,50%)"
        i=$((i + 1))
    done
    # shellcheck disable=SC2086
    convert -size 320x240 -delay 4 $frames -loop 0 "$work/www/$1"
}

# Starts the program in a home of its own with one source, all outputs on (the viewer only when the
# fourth argument is not 0, the wallpaper and the archive only when the sixth is not 0), the wallpaper
# stretched, and the given refresh time. The fifth argument names a file of more catalog lines, which
# follow the source in the catalog. The settings file ends with the lines extra_settings holds, if any.
# Sets program_pid and home.
start_program() { # program source-file refresh-seconds [viewer] [more catalog lines] [wallpaper and archive]
    home="$work/home-$(date +%s%N)"
    documents="$home/Documents"
    mkdir -p "$documents/Archive" "$home/runtime"
    chmod 700 "$home/runtime"
    line="Bench ~ http://127.0.0.1:$port/$2"
    printf '%s\r\n' "$line" >"$documents/Tavelin.src"
    [ -z "${5:-}" ] || cat "$5" >>"$documents/Tavelin.src"
    printf '%s,;}\r\n' "$line" >"$documents/Tavelin.sel"
    printf '[Tavelin]\r\nrefresh=%s\r\nImageexpand=1\r\ndisplayinfloatingwindow=%s\r\ndisplayondesktop=%s\r\nPicturearchive=%s\r\nArchivePath=%s/Archive/\r\n' \
        "$3" "${4:-1}" "${6:-1}" "${6:-1}" "$documents" >"$documents/Tavelin.ini"
    printf '%b' "${extra_settings:-}" >>"$documents/Tavelin.ini"
    HOME="$home" XDG_RUNTIME_DIR="$home/runtime" XDG_CONFIG_HOME="$home/.config" \
        XDG_CACHE_HOME="$home/.cache" XDG_DATA_HOME="$home/.local/share" XDG_DOCUMENTS_DIR="$documents" \
        "$1" --no-splash >/dev/null 2>&1 &
    program_pid=$!
    remember "$program_pid"
}

stop_program() {
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
}

# The program's mapped window whose name matches, once it is there (up to 60 s).
window_of_program() { # name-pattern
    tries=0
    while [ "$tries" -lt 600 ]; do
        for candidate in $(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null); do
            if xdotool getwindowname "$candidate" 2>/dev/null | grep -q -- "$1"; then
                echo "$candidate"
                return
            fi
        done
        tries=$((tries + 1))
        sleep 0.1
    done
}

status_kb() { # field (VmRSS, VmHWM)
    awk -v field="$1:" '$1 == field {print $2}' "/proc/$program_pid/status"
}
