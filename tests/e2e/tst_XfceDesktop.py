"""The real program on XFCE: xfconfd and xfdesktop on an X server of the test's own, under openbox, in a
private session bus (tests/support/with-session-bus). The program sets the picture through xfconf; the
test reads back every backdrop property xfdesktop uses and the pixels of xfdesktop's desktop window.
    tst_XfceDesktop.py PATH-TO-TAVELIN PATH-TO-MONITOR-WALLPAPERS
    tst_XfceDesktop.py PATH-TO-TAVELIN --each-monitor
The first form also gives the one monitor its own picture through the wallpaper service directly
(tests/e2e/MonitorWallpapers.cpp), as the program's "each monitor its own pictures" mode hands it over.
The second runs the program in that mode on two monitors of different sizes (Xorg's dummy outputs)."""
import os
import re
import subprocess
import sys
import tempfile

from desktop_session import (PAINT_LIMIT, START_LIMIT, PictureServer, Processes, Program, close_to, halves, read_bytes,
                             require_programs, running, shows_halves, start_display, start_openbox, start_tray,
                             start_xvfb, wait_until, x_screenshot)

SCREEN = (800, 600)
# Two monitors of different sizes side by side, as (x, y, width, height).
MONITORS = ((0, 0, 1024, 768), (1024, 0, 800, 600))
RED, GREEN, BLUE, YELLOW = (220, 30, 30), (30, 200, 30), (30, 30, 220), (230, 220, 40)
IMAGE_STYLE = {"stretch": "3", "centre": "1"}


def backdrop():
    """Every backdrop property of xfdesktop, by name."""
    listing = subprocess.run(["xfconf-query", "-c", "xfce4-desktop", "-l", "-v"], stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True).stdout
    properties = {}
    for line in listing.splitlines():
        name, _, value = line.partition(" ")
        properties[name] = value.strip()
    return properties


def of_kind(properties, ending):
    return {name: value for name, value in properties.items() if name.endswith("/" + ending)}


def desktop_window():
    tree = subprocess.run(["xwininfo", "-root", "-tree"], stdout=subprocess.PIPE, text=True).stdout
    found = re.search(r"^\s*(0x[0-9a-f]+) \"Desktop\": \(\"xfdesktop\"", tree, re.MULTILINE)
    return found.group(1) if found else None


def start_xfce(processes, monitors=None):
    """xfdesktop on one monitor of SCREEN's size, or on the given monitors; returns the monitors' output
    names (none for the one monitor)."""
    outputs = start_display(processes, SCREEN, monitors)
    start_openbox(processes)
    processes.start("xfdesktop", ["xfdesktop", "--sm-client-disable"])

    # xfdesktop writes a backdrop for each monitor and workspace once it has drawn the desktop.
    def backdrops_written():
        images = of_kind(backdrop(), "last-image")
        return images and all(any("/monitor%s/" % output in name for name in images) for output in outputs) \
            and desktop_window()
    wait_until(backdrops_written, 60, lambda: "xfdesktop's backdrop settings and desktop window (properties: %r)"
               % backdrop())
    return outputs


def pictures_follow_the_cycles(binary, style):
    """Each cycle's picture reaches every monitor and workspace of xfdesktop under a name of its own, in
    the style asked for, and xfdesktop paints it."""
    server = PictureServer()
    first = halves(400, 300, RED, GREEN)
    second = halves(400, 300, BLUE, YELLOW)
    sources = [server.source("Alpha", "alpha.png", first), server.source("Bravo", "bravo.png", second)]
    program = Program(binary, sources, refresh=6, stretch=style == "stretch",
                      environment={"XDG_CURRENT_DESKTOP": "XFCE", "XDG_SESSION_TYPE": "x11"})
    picture_area = (0, 0) + SCREEN if style == "stretch" else (200, 150, 400, 300)
    shown_paths = {}
    with running(program, server):
        for picture, left, right in ((first, RED, GREEN), (second, BLUE, YELLOW)):
            def desktop_shows_it():
                program.check_running()
                images = of_kind(backdrop(), "last-image")
                paths = set(images.values())
                if len(paths) != 1 or read_bytes(next(iter(paths))) != picture:
                    return None
                return shows_halves(x_screenshot(desktop_window()), left, right, picture_area) and paths
            paths = wait_until(desktop_shows_it, START_LIMIT + PAINT_LIMIT,
                               "every backdrop to name a copy of the picture and xfdesktop to paint it "
                               "(properties: %r)" % backdrop())
            shown_paths[picture] = next(iter(paths))
            styles = of_kind(backdrop(), "image-style")
            assert set(styles.values()) == {IMAGE_STYLE[style]}, "image styles: %r" % styles
            assert len(styles) == len(of_kind(backdrop(), "last-image")) >= 4, "every workspace: %r" % styles
        if style == "centre":
            shot = x_screenshot(desktop_window())
            assert not close_to(shot.at(20, 20), RED) and not close_to(shot.at(20, 20), BLUE), \
                "the centred picture leaves the corner to the background colour"
        first_path, second_path = shown_paths[first], shown_paths[second]
        assert first_path != second_path, "each cycle's picture has a name of its own: %s" % first_path
        assert os.path.dirname(second_path) == program.cache(), second_path
        assert not os.path.exists(first_path), "the copy no backdrop names is removed"
    print("PASS: %s: xfdesktop shows each cycle's picture on every workspace (%s, then %s)"
          % (style, first_path, second_path))


def the_monitor_its_own_picture(tool):
    """xfdesktop finds its monitor's backdrops by the name Qt gives the monitor, and shows the monitor's
    own picture in its own style on every workspace. (Xvfb gives xfdesktop one monitor; the unit test
    shows two monitors told apart.)"""
    folder = tempfile.mkdtemp(prefix="tavelin-xfce-pictures-")
    picture = halves(400, 300, BLUE, YELLOW)
    path = os.path.join(folder, "monitor.png")
    with open(path, "wb") as file:
        file.write(picture)
    answer = subprocess.run([tool, "centre:" + path],
                            env=dict(os.environ, XDG_CURRENT_DESKTOP="XFCE", XDG_SESSION_TYPE="x11"),
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=START_LIMIT)
    assert answer.returncode == 0, "the service said:\n" + answer.stdout

    def desktop_shows_it():
        properties = backdrop()
        paths = set(of_kind(properties, "last-image").values())
        if len(paths) != 1 or read_bytes(next(iter(paths))) != picture:
            return None
        if set(of_kind(properties, "image-style").values()) != {IMAGE_STYLE["centre"]}:
            return None
        return shows_halves(x_screenshot(desktop_window()), BLUE, YELLOW, (200, 150, 400, 300)) and paths
    wait_until(desktop_shows_it, PAINT_LIMIT,
               lambda: "every workspace of the monitor to show its own picture centred (properties: %r)"
                       % backdrop())
    print("PASS: xfdesktop shows the monitor's own picture, centred, on every workspace")


def each_monitor_its_own_pictures(binary, outputs):
    """The program in its "each monitor its own pictures" mode, one source ticked for each monitor: after
    two cycles every backdrop of the left monitor names a copy of the first source's picture and every
    backdrop of the right one the second's, and xfdesktop paints each whole on its own monitor."""
    server = PictureServer()
    pictures = (halves(400, 300, RED, GREEN), halves(400, 300, BLUE, YELLOW))
    sources = (server.source("Alpha", "alpha.png", pictures[0]), server.source("Bravo", "bravo.png", pictures[1]))
    settings = "Eachmonitor=1\r\n" + "".join(
        "Monitor%d=%s %dx%d+%d+%d\r\n" % (number, output, width, height, x, y)
        for number, (output, (x, y, width, height)) in enumerate(zip(outputs, MONITORS), 1))
    files = {"Tavelin.%d.sel" % number: (source + ",;}\r\n").encode() for number, source in enumerate(sources, 1)}
    # Each cycle gives one monitor a fresh copy, which xfdesktop then loads: cycles some seconds apart
    # leave both monitors settled for a while after the second.
    program = Program(binary, [sources[0]], refresh=15, settings=settings, files=files,
                      environment={"XDG_CURRENT_DESKTOP": "XFCE", "XDG_SESSION_TYPE": "x11", "QT_QPA_PLATFORM": "xcb"})

    def monitor_backdrops(properties, output, ending):
        return {name: value for name, value in of_kind(properties, ending).items()
                if "/monitor%s/" % output in name}
    with running(program, server):
        def each_monitor_shows_its_own():
            program.check_running()
            properties = backdrop()
            for output, picture in zip(outputs, pictures):
                paths = set(monitor_backdrops(properties, output, "last-image").values())
                if len(paths) != 1 or read_bytes(next(iter(paths))) != picture:
                    return None
            shot = x_screenshot()
            return all(shows_halves(shot, left, right, area)
                       for area, (left, right) in zip(MONITORS, ((RED, GREEN), (BLUE, YELLOW))))
        wait_until(each_monitor_shows_its_own, START_LIMIT + PAINT_LIMIT,
                   lambda: "each monitor's backdrops to name its own picture and xfdesktop to paint it "
                           "(properties: %r)\nthe program said:\n%s" % (backdrop(), program.said()))
        properties = backdrop()
        for output in outputs:
            styles = monitor_backdrops(properties, output, "image-style")
            assert set(styles.values()) == {IMAGE_STYLE["stretch"]} and \
                len(styles) == len(monitor_backdrops(properties, output, "last-image")) >= 4, \
                "%s's image styles: %r" % (output, styles)
    print("PASS: each monitor its own pictures: xfdesktop shows the first source's whole on %s and the second's "
          "on %s" % tuple(outputs))


def another_display_is_another_session(binary, processes):
    """A program on an X server of its own, whose session names no desktop, takes xfdesktop on the other
    display for another session's: it paints its own root window and leaves XFCE's settings alone."""
    before = of_kind(backdrop(), "last-image")
    start_xvfb(processes, "%dx%d" % SCREEN)
    start_openbox(processes, "openbox-beside")
    server = PictureServer()
    picture = halves(400, 300, RED, GREEN)
    program = Program(binary, [server.source("Alpha", "alpha.png", picture)], refresh=3600,
                      environment={"XDG_CURRENT_DESKTOP": "", "DESKTOP_SESSION": "", "XDG_SESSION_TYPE": "x11"})
    with running(program, server):
        def root_shows_it():
            program.check_running()
            return shows_halves(x_screenshot(), RED, GREEN, (0, 0) + SCREEN)
        wait_until(root_shows_it, START_LIMIT + PAINT_LIMIT, "the program's own root window to show the picture")
        assert of_kind(backdrop(), "last-image") == before, "XFCE's backdrops changed: %r" % backdrop()
    print("PASS: beside XFCE on another display, the program sets its own display's root window")


def main():
    require_programs("xfdesktop", "xfconf-query", "openbox", "Xvfb", "xwd", "convert")
    binary = sys.argv[1]
    processes = Processes(tempfile.mkdtemp(prefix="tavelin-xfce-"))
    if sys.argv[2:3] == ["--each-monitor"]:
        try:
            outputs = start_xfce(processes, MONITORS)
            # The program's window must not cover the screens.
            start_tray(processes)
            each_monitor_its_own_pictures(binary, outputs)
            processes.check_running("xfdesktop")
        finally:
            processes.stop()
        return
    try:
        start_xfce(processes)
        for style in ("stretch", "centre"):
            pictures_follow_the_cycles(binary, style)
        the_monitor_its_own_picture(sys.argv[2])
        processes.check_running("xfdesktop")
        another_display_is_another_session(binary, processes)
    finally:
        processes.stop()


if __name__ == "__main__":
    main()
