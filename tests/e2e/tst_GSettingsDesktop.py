"""The real program on a desktop that keeps its wallpaper in GSettings (GNOME, MATE, Cinnamon), with the
desktop's own schema on the real dconf service in a private session bus (tests/support/with-session-bus).
The test reads back what the desktop reads: the keys, through gsettings and straight from dconf.
    tst_GSettingsDesktop.py PATH-TO-TAVELIN GNOME|MATE|X-Cinnamon
    tst_GSettingsDesktop.py PATH-TO-TAVELIN GNOME --each-monitor
The second form runs GNOME Shell itself, headless with two monitors of different sizes, and the program on
its Wayland display with each monitor its own pictures: the keys name one picture of the whole desktop,
spanned, and the shell's own screenshot shows each monitor's picture on that monitor."""
import json
import os
import re
import subprocess
import sys
import tempfile

from desktop_session import (PAINT_LIMIT, START_LIMIT, PictureServer, Processes, Program, file_uri_path, halves,
                             picture_file, read_bytes, require_programs, running, shows_halves, skip, wait_until)

DESKTOPS = {
    # XDG_CURRENT_DESKTOP: (schema, its folder in dconf, picture keys, whether they hold a URI or a path)
    "GNOME": ("org.gnome.desktop.background", "/org/gnome/desktop/background/", ("picture-uri", "picture-uri-dark"),
              True),
    "MATE": ("org.mate.background", "/org/mate/desktop/background/", ("picture-filename",), False),
    "X-Cinnamon": ("org.cinnamon.desktop.background", "/org/cinnamon/desktop/background/", ("picture-uri",), True),
}
OPTIONS = {"stretch": "stretched", "centre": "centered"}
# Side by side in device pixels, as GNOME lays them out; the left one at scale 2.
MONITORS = ((0, 0, 1600, 1200), (1600, 0, 640, 480))
SCALES = (2, 1)
DESKTOP_SIZE = (max(x + width for x, _, width, _ in MONITORS), max(y + height for _, y, _, height in MONITORS))
RED, GREEN, BLUE, YELLOW = (220, 30, 30), (30, 200, 30), (30, 30, 220), (230, 220, 40)


def gsettings_get(schema, key):
    return subprocess.run(["gsettings", "get", schema, key], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          text=True).stdout.strip()


def dconf_read(folder, key):
    return subprocess.run(["dconf", "read", folder + key], stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, text=True).stdout.strip()


def unquoted(printed):
    return printed[1:-1] if len(printed) >= 2 and printed[0] == printed[-1] == "'" else None


def local_path(value, is_uri):
    return file_uri_path(value) if is_uri else value


def pictures_follow_the_cycles(binary, desktop, style):
    schema, folder, picture_keys, is_uri = DESKTOPS[desktop]
    server = PictureServer()
    first = halves(64, 48, (220, 30, 30), (30, 200, 30))
    second = halves(64, 48, (30, 30, 220), (230, 220, 40))
    sources = [server.source("Alpha", "alpha.png", first), server.source("Bravo", "bravo.png", second)]
    # A Wayland session, where the root window is no fallback: only the desktop's settings can work.
    program = Program(binary, sources, refresh=4, stretch=style == "stretch",
                      environment={"XDG_CURRENT_DESKTOP": desktop, "XDG_SESSION_TYPE": "wayland",
                                   "QT_QPA_PLATFORM": "offscreen", "GSETTINGS_BACKEND": "dconf"})
    shown = []
    with running(program, server):
        for picture in (first, second):
            def keys_name_it():
                program.check_running()
                stored = {key: dconf_read(folder, key) for key in picture_keys}
                if set(stored.values()) != {gsettings_get(schema, picture_keys[0])}:
                    return None
                path = local_path(unquoted(stored[picture_keys[0]]) or "", is_uri)
                return path if read_bytes(path) == picture else None
            shown.append(wait_until(keys_name_it, START_LIMIT,
                                    "%s to name a copy of the picture in dconf (it holds %r)"
                                    % (" and ".join(picture_keys), [dconf_read(folder, key) for key in picture_keys])))
            options = dconf_read(folder, "picture-options")
            assert options == "'%s'" % OPTIONS[style], "picture-options: %s" % options
            assert gsettings_get(schema, "picture-options") == options
        assert shown[0] != shown[1], "each cycle's picture has a name of its own: %s" % shown[0]
        assert os.path.dirname(shown[1]) == program.cache(), shown[1]
        assert not os.path.exists(shown[0]), "the copy no key names is removed"
    print("PASS: %s, %s: %s named each cycle's picture (%s, then %s)"
          % (desktop, style, ", ".join(picture_keys), shown[0], shown[1]))


class GnomeShell:
    """GNOME Shell headless on Wayland, one virtual monitor for each (x, y, width, height) given, each at its
    scale, in the test's session bus. It runs in a mount namespace with a /run of its own, where it finds no
    logind to ask for a seat and starts a system bus of its own, which it needs; and in a process namespace
    of its own, so that the system bus ends with it, and it with the test."""

    def __init__(self, processes, monitors, scales):
        self.processes = processes
        self.shots = 0
        command = "mount -t tmpfs tmpfs /run && mkdir /run/dbus && dbus-daemon --system --fork && " \
                  "exec gnome-shell --headless --wayland --no-x11 --unsafe-mode"
        command += "".join(" --virtual-monitor %dx%d" % (width, height) for _, _, width, height in monitors)
        processes.start("gnome-shell", ["unshare", "--mount", "--pid", "--fork", "--kill-child", "sh", "-c", command],
                        env=dict(os.environ, GSETTINGS_BACKEND="dconf"))
        wait_until(lambda: self.evaluate("Main.layoutManager._startingUp") is False, START_LIMIT,
                   lambda: "gnome-shell to start (it answers %s):\n%s"
                   % (self.call("/org/gnome/Shell", "org.gnome.Shell.Eval", "Main.layoutManager._startingUp"),
                      processes.log("gnome-shell")))
        # It starts in the overview, which shows the desktop's background only in miniature.
        self.evaluate("Main.overview.hide()")
        wait_until(lambda: self.evaluate("Main.overview.visible || Main.overview.animationInProgress") is False,
                   PAINT_LIMIT, "the overview to close")
        runtime = os.environ["XDG_RUNTIME_DIR"]
        self.wayland_display = wait_until(
            lambda: [name for name in os.listdir(runtime) if re.fullmatch(r"wayland-\d+", name)], 30,
            "gnome-shell's Wayland socket")[0]
        self.lay_out(monitors, scales)

    def lay_out(self, monitors, scales):
        """Places the virtual monitors and scales them, as the display settings do."""
        state = self.call("/org/gnome/Mutter/DisplayConfig", "org.gnome.Mutter.DisplayConfig.GetCurrentState",
                          destination="org.gnome.Mutter.DisplayConfig")
        serial = re.match(r"\(uint32 (\d+),", state).group(1)
        # Each virtual monitor has the one mode it was made with.
        modes = re.findall(r"\(\('(Meta-\d+)', '[^']*', '[^']*', '[^']*'\), \[\('([^']+)'", state)
        logical = ", ".join("(%d, %d, %s, uint32 0, %s, [('%s', '%s', @a{sv} {})])"
                            % (x, y, float(scale), "true" if index == 0 else "false", connector, mode)
                            for index, ((x, y, _, _), scale, (connector, mode))
                            in enumerate(zip(monitors, scales, modes)))
        # Method 1: for this session only, without asking the user to keep it.
        self.call("/org/gnome/Mutter/DisplayConfig", "org.gnome.Mutter.DisplayConfig.ApplyMonitorsConfig", serial,
                  "1", "[%s]" % logical, "@a{sv} {}", destination="org.gnome.Mutter.DisplayConfig")
        wanted = [list(monitor) + [scale] for monitor, scale in zip(monitors, scales)]
        wait_until(lambda: self.monitors() == wanted, PAINT_LIMIT,
                   lambda: "the shell's monitors to be %r (they are %r)" % (wanted, self.monitors()))

    def call(self, path, method, *arguments, destination="org.gnome.Shell"):
        self.processes.check_running("gnome-shell")
        answer = subprocess.run(["gdbus", "call", "--session", "--dest", destination, "--object-path", path,
                                 "--method", method] + list(arguments), stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, text=True)
        return answer.stdout.strip() if answer.returncode == 0 else None

    def evaluate(self, expression):
        """The value of a JavaScript expression in the shell, or None where the shell did not answer."""
        answer = re.fullmatch(r"\(true, '(.*)'\)", self.call("/org/gnome/Shell", "org.gnome.Shell.Eval",
                                                               expression) or "")
        return json.loads(answer.group(1)) if answer and answer.group(1) else None

    def monitors(self):
        return self.evaluate("[...Array(global.display.get_n_monitors()).keys()].map(index => {"
                             "const area = global.display.get_monitor_geometry(index); "
                             "return [area.x, area.y, area.width, area.height, "
                             "global.display.get_monitor_scale(index)]; })")

    def screenshot(self):
        """What the shell paints on all its monitors."""
        self.shots += 1
        path = os.path.join(self.processes.folder, "screenshot-%d.png" % self.shots)
        if self.call("/org/gnome/Shell/Screenshot", "org.gnome.Shell.Screenshot.Screenshot", "false", "false",
                     path) is None:
            return None
        return picture_file(path)


def shows_whole(shot, left, right, area):
    """Whether the area shows the picture of halves() stretched over it, in its upper and its lower half."""
    x, y, width, height = area
    return shows_halves(shot, left, right, (x, y, width, height // 2)) and \
        shows_halves(shot, left, right, (x, y + height // 2, width, height // 2))


def stored_monitors(program):
    with open(os.path.join(program.documents, "Tavelin.ini"), "rb") as file:
        return re.findall(r"^Monitor\d+=(.*) (\d+x\d+\+\d+\+\d+)\r?$", file.read().decode(), re.MULTILINE)


def each_monitor_its_own_picture(binary, shell):
    schema, folder, picture_keys, is_uri = DESKTOPS["GNOME"]
    server = PictureServer()
    alpha = server.source("Alpha", "alpha.png", halves(320, 240, RED, GREEN))
    bravo = server.source("Bravo", "bravo.png", halves(320, 240, BLUE, YELLOW))
    # Known by their places: the names are the shell's to give.
    placeholders = ("left", "right")
    settings = "Eachmonitor=1\r\n" + "".join("Monitor%d=%s %dx%d+%d+%d\r\n" % (number, name, width, height, x, y)
                                            for number, (name, (x, y, width, height))
                                            in enumerate(zip(placeholders, MONITORS), 1))
    files = {"Tavelin.1.sel": (alpha + ",;}\r\n").encode(), "Tavelin.2.sel": (bravo + ",;}\r\n").encode()}
    environment = {"XDG_CURRENT_DESKTOP": "GNOME", "XDG_SESSION_TYPE": "wayland", "QT_QPA_PLATFORM": "wayland",
                   "WAYLAND_DISPLAY": shell.wayland_display, "GSETTINGS_BACKEND": "dconf"}
    program = Program(binary, [alpha], refresh=3, environment=environment, settings=settings, files=files)
    with running(program, server):
        def keys_name_the_monitors_picture():
            program.check_running()
            stored = {key: dconf_read(folder, key) for key in picture_keys}
            if set(stored.values()) != {gsettings_get(schema, picture_keys[0])}:
                return None
            path = local_path(unquoted(stored[picture_keys[0]]) or "", is_uri)
            if read_bytes(path) is None:
                return None
            composed = picture_file(path)
            if (composed.width, composed.height) != DESKTOP_SIZE:
                return None
            areas = zip(MONITORS, ((RED, GREEN), (BLUE, YELLOW)))
            return path if all(shows_whole(composed, left, right, area) for area, (left, right) in areas) else None

        def what_the_keys_name():
            named = local_path(unquoted(dconf_read(folder, picture_keys[0])) or "", is_uri)
            picture = picture_file(named) if read_bytes(named) else None
            return "%s to name a %d x %d picture, the first source's on the left monitor and the second's on the " \
                "right (they hold %r, %s)" % (" and ".join(picture_keys), DESKTOP_SIZE[0], DESKTOP_SIZE[1],
                                              [dconf_read(folder, key) for key in picture_keys],
                                              "a %d x %d picture" % (picture.width, picture.height) if picture
                                              else "no picture")
        shown = wait_until(keys_name_the_monitors_picture, START_LIMIT, what_the_keys_name)
        assert read_bytes(shown) == read_bytes(os.path.join(program.documents, "wallpaper-monitors.png")), \
            "%s is a copy of the monitors' picture" % shown
        options = dconf_read(folder, "picture-options")
        assert options == "'spanned'" and gsettings_get(schema, "picture-options") == options, \
            "picture-options: %s" % options
        # The program numbered the monitors that Qt gave it: exactly the shell's two.
        monitors = stored_monitors(program)
        assert [place for _, place in monitors] == ["%dx%d+%d+%d" % (width, height, x, y)
                                                    for x, y, width, height in MONITORS], monitors
        assert not set(name for name, _ in monitors) & set(placeholders), "the stored names are Qt's: %r" % monitors

        def shell_shows_each_monitors_picture():
            program.check_running()
            shot = shell.screenshot()
            return shot and all(shows_whole(shot, left, right, area)
                                for area, (left, right) in zip(MONITORS, ((RED, GREEN), (BLUE, YELLOW))))
        wait_until(shell_shows_each_monitors_picture, PAINT_LIMIT,
                   "gnome-shell to paint the first source's picture on the left monitor and the second's on the right")
    print("PASS: GNOME Shell shows the spanned picture %s: each monitor its own source's, whole" % shown)


def main():
    require_programs("gsettings", "dconf")
    binary, desktop = sys.argv[1], sys.argv[2]
    if sys.argv[3:4] == ["--each-monitor"]:
        require_programs("gnome-shell", "unshare", "dbus-daemon", "gdbus", "convert")
        if os.geteuid() != 0:
            skip("gnome-shell runs here in a mount namespace of its own, which takes root to make")
        processes = Processes(tempfile.mkdtemp(prefix="tavelin-gnome-shell-"))
        try:
            each_monitor_its_own_picture(binary, GnomeShell(processes, MONITORS, SCALES))
        finally:
            processes.stop()
        return
    schema = DESKTOPS[desktop][0]
    listed = subprocess.run(["gsettings", "list-schemas"], stdout=subprocess.PIPE, text=True).stdout.split()
    if schema not in listed:
        skip("the schema %s is not installed (scripts/deps installs it)" % schema)
    for style in ("stretch", "centre"):
        pictures_follow_the_cycles(binary, desktop, style)


if __name__ == "__main__":
    main()
