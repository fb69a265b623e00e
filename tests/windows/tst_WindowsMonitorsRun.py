#!/usr/bin/env python3
"""The real Tavelin.exe under Wine on two monitors of different sizes, in its "each monitor its own
pictures" mode: Xorg with its dummy video driver gives the X server two RandR outputs, which Wine takes
for two Windows monitors. Wine offers no wallpaper per monitor (IDesktopWallpaper), so after two cycles
the registry names one picture of the whole desktop, spanned ("22"), with the first source's picture
stretched over the left monitor and the second's over the right one.

Usage: tst_WindowsMonitorsRun.py WITH_WINE TAVELIN_EXE
"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from desktop_session import (PictureServer, Processes, close_to, halves, read_ppm,  # noqa: E402
                             require_programs, start_xorg_monitors, wait_until)

WITH_WINE, PROGRAM = sys.argv[1:3]
# A fresh Wine prefix takes about 20 s to make, and the program then starts and fetches.
START_LIMIT = 240
RED, GREEN, BLUE, YELLOW = (200, 30, 60), (40, 170, 60), (30, 60, 200), (230, 210, 40)
# Each monitor: its place on the desktop (x, y, width, height).
MONITORS = ((0, 0, 640, 480), (640, 0, 400, 300))


def registry_value(environment, name):
    answer = subprocess.run([WITH_WINE, "reg", "query", r"HKCU\Control Panel\Desktop", "/v", name],
                            env=environment, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True, timeout=START_LIMIT)
    for line in answer.stdout.splitlines():
        fields = line.split(None, 2)
        if fields and fields[0] == name:
            return fields[2] if len(fields) == 3 else ""
    return None


def unix_path(prefix, windows_path):
    if not windows_path or not windows_path[1:3] == ":\\":
        return None
    return os.path.join(prefix, "drive_" + windows_path[0].lower(), *windows_path[3:].split("\\"))


def pixels_of(path):
    converted = subprocess.run(["convert", path, "ppm:-"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return read_ppm(converted.stdout) if converted.returncode == 0 else None


def shows_each_monitors_picture(picture):
    """Whether the desktop's picture holds, in each monitor's area, that monitor's picture stretched:
    its left half and right half, sampled in the middle of each."""
    if picture is None:
        return False
    width, height, pixels = picture
    if (width, height) != (1040, 480):
        return False

    def colour(x, y):
        at = (y * width + x) * 3
        return tuple(pixels[at:at + 3])
    for (x, y, monitor_width, monitor_height), (left, right) in zip(MONITORS, ((RED, GREEN), (BLUE, YELLOW))):
        middle = y + monitor_height // 2
        if not (close_to(colour(x + monitor_width // 4, middle), left)
                and close_to(colour(x + monitor_width * 3 // 4, middle), right)):
            return False
    # Below the lower monitor lies no monitor: nothing is drawn there.
    return close_to(colour(840, 400), (0, 0, 0))


def main():
    require_programs("wine", "convert")
    folder = tempfile.mkdtemp(prefix="tavelin-wine-monitors-")
    processes = Processes(folder)
    server = PictureServer()
    program = None
    environment = dict(os.environ)
    prefix = os.path.join(folder, "prefix")
    environment["TAVELIN_WINEPREFIX"] = prefix
    environment["QT_QPA_PLATFORM"] = "windows"
    # Wine links the user's folders to the home's: a home of the test's own keeps the caller's out.
    environment["HOME"] = os.path.join(folder, "home")
    os.makedirs(environment["HOME"])
    try:
        outputs = start_xorg_monitors(processes, [(width, height) for _, _, width, height in MONITORS])
        environment["DISPLAY"] = os.environ["DISPLAY"]
        print("Xorg's outputs: %s on %s" % (", ".join(outputs), environment["DISPLAY"]))
        # Makes the Wine prefix, in which the program's documents then go.
        registry_value(environment, "Wallpaper")
        user = subprocess.run(["id", "-un"], capture_output=True, text=True, check=True).stdout.strip()
        documents = os.path.join(prefix, "drive_c", "users", user, "Documents")
        os.makedirs(documents, exist_ok=True)

        pictures = (halves(400, 300, RED, GREEN), halves(400, 300, BLUE, YELLOW))
        sources = (server.source("Alpha", "alpha.png", pictures[0]), server.source("Bravo", "bravo.png", pictures[1]))
        # The monitors are stored under names of their own: the program finds each by its place, as it
        # does after a new driver renames the outputs.
        monitors = "".join("Monitor%d=OLD-%d %dx%d+%d+%d\r\n" % (number, number, width, height, x, y)
                           for number, (x, y, width, height) in enumerate(MONITORS, 1))
        files = {
            "Tavelin.src": "".join(source + "\r\n" for source in sources),
            "Tavelin.sel": sources[0] + ",;}\r\n",
            "Tavelin.1.sel": sources[0] + ",;}\r\n",
            "Tavelin.2.sel": sources[1] + ",;}\r\n",
            "Tavelin.ini": "[Tavelin]\r\nRefresh=5\r\nImageexpand=1\r\ndisplayondesktop=1\r\n"
                           "displayinfloatingwindow=0\r\nPicturearchive=0\r\nEachmonitor=1\r\n" + monitors,
        }
        for name, text in files.items():
            with open(os.path.join(documents, name), "w", newline="") as file:
                file.write(text)

        program_environment = dict(environment)
        # An unpacked folder must hold every DLL and plug-in itself: none is lent from the build.
        if os.path.exists(os.path.join(os.path.dirname(PROGRAM), "Qt6Core.dll")):
            program_environment.pop("TAVELIN_WINDOWS_DLL_FOLDERS", None)
            program_environment.pop("QT_PLUGIN_PATH", None)
        # Wine's own server outlives the program and would hold a pipe open: output goes to a file.
        output = open(os.path.join(folder, "program.txt"), "w+")
        program = subprocess.Popen([WITH_WINE, PROGRAM, "--no-splash", "--minimized"], env=program_environment,
                                   stdin=subprocess.DEVNULL, stdout=output, stderr=output)

        def spanned_desktop():
            if program.poll() is not None:
                raise AssertionError("the program ended with %s" % program.returncode)
            shown = unix_path(prefix, registry_value(environment, "Wallpaper"))
            return shown if shown and shows_each_monitors_picture(pixels_of(shown)) else None
        shown = wait_until(spanned_desktop, START_LIMIT,
                           lambda: "the registry to name one picture of the whole desktop with each monitor's own "
                                   "(it names %r)" % registry_value(environment, "Wallpaper"))
        assert registry_value(environment, "WallpaperStyle") == "22", registry_value(environment, "WallpaperStyle")
        assert registry_value(environment, "TileWallpaper") == "0", registry_value(environment, "TileWallpaper")
        with open(os.path.join(documents, "Tavelin.ini"), newline="") as file:
            stored = [line for line in file.read().split("\r\n") if line.startswith("Monitor")]
        # Each list stayed with its monitor, which is now stored under Windows' own name for it.
        assert len(stored) == 2 and all(line.endswith(" %dx%d+%d+%d" % (width, height, x, y))
                                        and "OLD-" not in line
                                        for line, (x, y, width, height) in zip(stored, MONITORS)), stored
        print("PASS: Wine's two monitors show their own sources' pictures in %s, spanned; the settings name %s"
              % (shown, stored))
    finally:
        if program is not None and program.poll() is None:
            program.kill()
            program.wait(30)
        subprocess.run(["wineserver", "--kill"], env=dict(environment, WINEPREFIX=prefix), check=False)
        server.close()
        processes.stop()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
