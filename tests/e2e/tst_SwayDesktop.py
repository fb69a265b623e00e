"""The real program on sway: headless sway (wlroots, pixman) with two outputs, the program on Qt's Wayland
platform in that session. The test reads back what sway was told (the arguments of the swaybg it runs for
the outputs) and each output's pixels (grim).
    tst_SwayDesktop.py PATH-TO-TAVELIN PATH-TO-MONITOR-WALLPAPERS
Each output's own picture goes through the wallpaper service directly (tests/e2e/MonitorWallpapers.cpp).
sway refuses to run as root, so as root the test runs sway, grim and the program as a user of its own."""
import glob
import os
import pwd
import shutil
import subprocess
import sys
import tempfile

from desktop_session import (START_LIMIT, PictureServer, Processes, Program, Screenshot, close_to, halves, read_bytes,
                             require_programs, running, shows_halves, wait_until)

USER = "tavelin-desktop"
RED, GREEN, BLUE, YELLOW = (220, 30, 30), (30, 200, 30), (30, 30, 220), (230, 220, 40)
OUTPUTS = {"HEADLESS-1": (0, 0, 800, 600), "HEADLESS-2": (800, 0, 640, 480)}
CONFIG = """output * bg #203040 solid_color
output HEADLESS-1 resolution 800x600 position 0 0
output HEADLESS-2 resolution 640x480 position 800 0
"""


class Session:
    def __init__(self, processes):
        self.user = None
        if os.geteuid() == 0:
            try:
                pwd.getpwnam(USER)
            except KeyError:
                subprocess.run(["useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin", USER],
                               check=True)
            self.user = USER
        self.runtime = tempfile.mkdtemp(prefix="tavelin-sway-")
        os.chmod(self.runtime, 0o700)
        with open(os.path.join(self.runtime, "config"), "w") as file:
            file.write(CONFIG)
        if self.user:
            shutil.chown(self.runtime, self.user)
            shutil.chown(os.path.join(self.runtime, "config"), self.user)
        self.environment = {"XDG_RUNTIME_DIR": self.runtime, "WLR_BACKENDS": "headless", "WLR_RENDERER": "pixman",
                            "WLR_LIBINPUT_NO_DEVICES": "1", "XDG_CURRENT_DESKTOP": "sway",
                            "XDG_SESSION_TYPE": "wayland", "PATH": os.environ["PATH"], "HOME": self.runtime}
        processes.start("sway", self.command(["sway", "-c", os.path.join(self.runtime, "config")]))
        self.environment["SWAYSOCK"] = wait_until(lambda: glob.glob(os.path.join(self.runtime, "sway-ipc.*.sock")),
                                                  60, "sway's socket")[0]
        self.environment["WAYLAND_DISPLAY"] = wait_until(
            lambda: [name for name in os.listdir(self.runtime) if name.startswith("wayland-")
                     and not name.endswith(".lock")], 30, "sway's Wayland socket")[0]
        self.run(["swaymsg", "create_output"])
        self.run(["swaymsg", "output HEADLESS-2 resolution 640x480 position 800 0"])

    def command(self, arguments):
        environment = ["%s=%s" % item for item in self.environment.items()]
        prefix = ["runuser", "-u", self.user, "--"] if self.user else []
        return prefix + ["env", "-i"] + environment + arguments

    def run(self, arguments, **options):
        return subprocess.run(self.command(arguments), stdout=subprocess.PIPE, check=True, **options).stdout

    def hide_windows(self):
        """Moves the program's windows to the scratchpad, so that nothing but the wallpaper shows on the outputs."""
        subprocess.run(self.command(["swaymsg", "[app_id=tavelin] move scratchpad"]), stdout=subprocess.DEVNULL)

    def screenshot(self, output):
        return Screenshot(self.run(["grim", "-t", "ppm", "-o", output, "-"]))

    def backgrounds(self):
        """The arguments of each swaybg that sway runs."""
        found = []
        for cmdline in glob.glob("/proc/[0-9]*/cmdline"):
            try:
                with open(cmdline, "rb") as file:
                    arguments = file.read().split(b"\0")
            except OSError:
                continue
            if os.path.basename(arguments[0]) == b"swaybg":
                found.append([argument.decode(errors="replace") for argument in arguments[1:] if argument])
        return found


def outputs_of(arguments):
    """{output: (image, mode)} of one swaybg's arguments: "-o NAME" opens each output's options."""
    outputs, current = {}, None
    for name, value in zip(arguments[::2], arguments[1::2]):
        if name == "-o":
            current = outputs.setdefault(value, {})
        elif current is not None:
            current[name] = value
    return {output: (options.get("-i"), options.get("-m")) for output, options in outputs.items()}


def pictures_follow_the_cycles(binary, session, style):
    """Each cycle's picture reaches sway under a name of its own, and every output shows the whole
    picture on its own, stretched or centred."""
    server = PictureServer()
    first = halves(320, 240, RED, GREEN)
    second = halves(320, 240, BLUE, YELLOW)
    sources = [server.source("Alpha", "alpha.png", first), server.source("Bravo", "bravo.png", second)]
    environment = dict(session.environment, QT_QPA_PLATFORM="wayland", DBUS_SESSION_BUS_ADDRESS="disabled:")
    for name in ("LSAN_OPTIONS", "ASAN_OPTIONS"):
        if name in os.environ:
            environment[name] = os.environ[name]
    program = Program(binary, sources, refresh=6, stretch=style == "stretch", environment=environment,
                      user=session.user)
    mode = "stretch" if style == "stretch" else "center"
    shown = []
    with running(program, server, forbidden=("Error", "No wallpaper service")):
        for picture, left, right in ((first, RED, GREEN), (second, BLUE, YELLOW)):
            def sway_shows_it():
                program.check_running()
                backgrounds = session.backgrounds()
                if len(backgrounds) != 1:
                    return None
                images = {image for image, _ in outputs_of(backgrounds[0]).values()}
                if len(images) != 1 or read_bytes(next(iter(images))) != picture:
                    return None
                session.hide_windows()
                for output, (_, _, width, height) in OUTPUTS.items():
                    area = (0, 0, width, height) if style == "stretch" else \
                        ((width - 320) // 2, (height - 240) // 2, 320, 240)
                    if not shows_halves(session.screenshot(output), left, right, area):
                        return None
                return outputs_of(backgrounds[0])
            outputs = wait_until(sway_shows_it, START_LIMIT,
                                   lambda: "sway to show a copy of the picture on both outputs (swaybg: %r)"
                                   % session.backgrounds())
            assert set(OUTPUTS) <= set(outputs), "swaybg paints every output: %r" % outputs
            assert {mode_of for _, mode_of in outputs.values()} == {mode}, outputs
            shown.append(next(iter(outputs.values()))[0])
            if style == "centre":
                for output in OUTPUTS:
                    corner = session.screenshot(output).at(5, 5)
                    assert not any(close_to(corner, colour) for colour in (RED, GREEN, BLUE, YELLOW)), \
                        "the centred picture leaves %s's corner to the background: %r" % (output, corner)
        assert shown[0] != shown[1], "each cycle's picture has a name of its own: %s" % shown[0]
        assert os.path.dirname(shown[1]) == program.cache(), shown[1]
        assert not os.path.exists(shown[0]), "the copy sway no longer shows is removed"
    print("PASS: %s: both outputs show each cycle's whole picture (%s, then %s)" % (style, shown[0], shown[1]))


def each_output_its_own_picture(tool, session):
    """Each output shows its own picture in its own style: the left one stretched, the right one centred."""
    left = halves(320, 240, RED, GREEN)
    right = halves(320, 240, BLUE, YELLOW)
    files = []
    for name, picture in (("left.png", left), ("right.png", right)):
        path = os.path.join(session.runtime, name)
        with open(path, "wb") as file:
            file.write(picture)
        if session.user:
            shutil.chown(path, session.user)
        files.append(path)
    environment = dict(session.environment, QT_QPA_PLATFORM="wayland", DBUS_SESSION_BUS_ADDRESS="disabled:")
    for name in ("LSAN_OPTIONS", "ASAN_OPTIONS"):
        if name in os.environ:
            environment[name] = os.environ[name]
    prefix = ["runuser", "-u", session.user, "--"] if session.user else []
    answer = subprocess.run(prefix + ["env", "-i"] + ["%s=%s" % item for item in environment.items()]
                            + [tool, "stretch:" + files[0], "centre:" + files[1]],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=START_LIMIT)
    assert answer.returncode == 0, "the service said:\n" + answer.stdout

    def sway_shows_them():
        backgrounds = session.backgrounds()
        if len(backgrounds) != 1:
            return None
        outputs = outputs_of(backgrounds[0])
        shown = {output: (read_bytes(image) if image else None, mode) for output, (image, mode) in outputs.items()}
        if shown.get("HEADLESS-1") != (left, "stretch") or shown.get("HEADLESS-2") != (right, "center"):
            return None
        if not shows_halves(session.screenshot("HEADLESS-1"), RED, GREEN, OUTPUTS["HEADLESS-1"]):
            return None
        width, height = OUTPUTS["HEADLESS-2"][2:]
        if not shows_halves(session.screenshot("HEADLESS-2"), BLUE, YELLOW,
                            ((width - 320) // 2, (height - 240) // 2, 320, 240)):
            return None
        return outputs
    outputs = wait_until(sway_shows_them, START_LIMIT,
                         lambda: "each output to show its own picture (swaybg: %r)" % session.backgrounds())
    assert outputs["HEADLESS-1"][0] != outputs["HEADLESS-2"][0], "each output has a copy of its own: %r" % outputs
    corner = session.screenshot("HEADLESS-2").at(5, 5)
    assert not any(close_to(corner, colour) for colour in (RED, GREEN, BLUE, YELLOW)), \
        "the centred picture leaves the right output's corner to the background: %r" % (corner,)
    print("PASS: each output shows its own picture in its own style (%r)" % outputs)


def main():
    require_programs("sway", "swaymsg", "swaybg", "grim")
    binary = sys.argv[1]
    processes = Processes(tempfile.mkdtemp(prefix="tavelin-sway-log-"))
    try:
        session = Session(processes)
        for style in ("stretch", "centre"):
            pictures_follow_the_cycles(binary, session, style)
        each_output_its_own_picture(sys.argv[2], session)
        processes.check_running("sway")
    finally:
        processes.stop()


if __name__ == "__main__":
    main()
