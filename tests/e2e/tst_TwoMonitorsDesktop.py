"""The real program on an X11 desktop of two monitors (Xephyr with two screens under Xinerama, openbox) and
no desktop program of its own: the root window's wallpaper shows the whole picture on each monitor,
stretched over it or centred on it, not one picture spread over both. Read back from the screen.
    tst_TwoMonitorsDesktop.py PATH-TO-TAVELIN"""
import sys
import tempfile

from desktop_session import (START_LIMIT, PictureServer, Processes, Program, close_to, halves, require_programs,
                             running, shows_halves, start_monitors, start_openbox, wait_until, x_screenshot)

MONITORS = ((0, 0, 640, 480), (640, 0, 640, 480))
RED, GREEN, BLUE, YELLOW = (220, 30, 30), (30, 200, 30), (30, 30, 220), (230, 220, 40)


def pictures_follow_the_cycles(binary, style):
    server = PictureServer()
    first = halves(320, 240, RED, GREEN)
    second = halves(320, 240, BLUE, YELLOW)
    sources = [server.source("Alpha", "alpha.png", first), server.source("Bravo", "bravo.png", second)]
    program = Program(binary, sources, refresh=6, stretch=style == "stretch",
                      environment={"XDG_CURRENT_DESKTOP": "openbox", "XDG_SESSION_TYPE": "x11",
                                   "QT_QPA_PLATFORM": "xcb"})
    with running(program, server):
        for left, right in ((RED, GREEN), (BLUE, YELLOW)):
            def each_monitor_shows_it():
                program.check_running()
                shot = x_screenshot()
                for x, y, width, height in MONITORS:
                    area = (x, y, width, height) if style == "stretch" else \
                        (x + (width - 320) // 2, y + (height - 240) // 2, 320, 240)
                    if not shows_halves(shot, left, right, area):
                        return None
                return shot
            shot = wait_until(each_monitor_shows_it, START_LIMIT,
                              "each monitor to show the whole picture, %s" % style)
            if style == "centre":
                for x, y, _, _ in MONITORS:
                    assert close_to(shot.at(x + 5, y + 5), (0, 0, 0)), "black around the centred picture"
    print("PASS: %s: each monitor shows each cycle's whole picture" % style)


def main():
    require_programs("Xvfb", "openbox", "xwd", "convert")
    binary = sys.argv[1]
    processes = Processes(tempfile.mkdtemp(prefix="tavelin-monitors-"))
    try:
        start_monitors(processes, [(width, height) for _, _, width, height in MONITORS])
        # Under the window manager the program's windows go where it puts them, away from the points read back.
        start_openbox(processes)
        for style in ("stretch", "centre"):
            pictures_follow_the_cycles(binary, style)
    finally:
        processes.stop()


if __name__ == "__main__":
    main()
