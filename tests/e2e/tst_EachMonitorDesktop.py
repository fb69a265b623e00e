"""The real program on an X11 desktop of two monitors of different sizes (Xephyr with two screens under
Xinerama, openbox), each monitor with its own sources: after two cycles the left monitor shows the first
source's whole picture and the right one the second's; with the same picture chosen for every monitor
again, each shows the one source's picture as before. Read back from the screen.

Qt 6.4's X11 platform sees one screen under Xinerama (the first monitor) and one on Xvfb with two RandR
monitors (the whole root), so the program runs on Qt's offscreen platform, given the same two screens as
the X server's Xinerama screens; it paints the X server's root window all the same.
    tst_EachMonitorDesktop.py PATH-TO-TAVELIN"""
import json
import os
import sys
import tempfile

from desktop_session import (START_LIMIT, PictureServer, Processes, Program, halves, require_programs, shows_halves,
                             running, start_monitors, start_openbox, wait_until, x_screenshot)

MONITORS = ((0, 0, 640, 480), (640, 0, 400, 300))
RED, GREEN, BLUE, YELLOW = (220, 30, 30), (30, 200, 30), (30, 30, 220), (230, 220, 40)


def screens_file(folder):
    path = os.path.join(folder, "screens.json")
    with open(path, "w") as file:
        json.dump({"screens": [{"name": "monitor-%d" % number, "x": x, "y": y, "width": width, "height": height,
                                "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
                               for number, (x, y, width, height) in enumerate(MONITORS, 1)]}, file)
    return path


def monitors_show(binary, screens, each_monitor, expected, what):
    server = PictureServer()
    alpha = server.source("Alpha", "alpha.png", halves(320, 240, RED, GREEN))
    bravo = server.source("Bravo", "bravo.png", halves(320, 240, BLUE, YELLOW))
    # The stored monitors are known by their places: the names are the X server's to give.
    settings = "Eachmonitor=%d\r\nMonitor1=left 640x480+0+0\r\nMonitor2=right 400x300+640+0\r\n" % each_monitor
    files = {"Tavelin.1.sel": (alpha + ",;}\r\n").encode(), "Tavelin.2.sel": (bravo + ",;}\r\n").encode()}
    environment = {"XDG_CURRENT_DESKTOP": "openbox", "XDG_SESSION_TYPE": "x11",
                   "QT_QPA_PLATFORM": "offscreen:configfile=" + screens}
    program = Program(binary, [alpha], refresh=3, environment=environment, settings=settings, files=files)
    with running(program, server):
        def each_monitor_shows_its_picture():
            program.check_running()
            shot = x_screenshot()
            return all(shows_halves(shot, left, right, area) for area, (left, right) in zip(MONITORS, expected))
        def what_was_seen():
            with open(os.path.join(program.documents, "Tavelin.ini"), "rb") as file:
                return "%s; the settings:\n%s\nthe documents: %s\nthe program said:\n%s" % (
                    what, file.read().decode(errors="replace"), sorted(os.listdir(program.documents)),
                    program.said())
        wait_until(each_monitor_shows_its_picture, START_LIMIT, what_was_seen)
    print("PASS: " + what)


def main():
    require_programs("Xvfb", "Xephyr", "openbox", "xwd", "convert")
    binary = sys.argv[1]
    processes = Processes(tempfile.mkdtemp(prefix="tavelin-each-monitor-"))
    screens = screens_file(processes.folder)
    try:
        start_monitors(processes, [(width, height) for _, _, width, height in MONITORS])
        # A window manager, as on every desktop the program meets.
        start_openbox(processes)
        monitors_show(binary, screens, 1, ((RED, GREEN), (BLUE, YELLOW)),
                      "each monitor its own pictures: the left one the first source's, the right one the second's")
        monitors_show(binary, screens, 0, ((RED, GREEN), (RED, GREEN)),
                      "the same picture on every monitor again: both show the one source's")
    finally:
        processes.stop()


if __name__ == "__main__":
    main()
