"""The real program on KDE Plasma: plasmashell on an X server of the test's own, under openbox, in a
private session bus (tests/support/with-session-bus). The program sets the picture through plasmashell's
script interface; the test reads back what Plasma holds (its applet configuration file, and the wallpaper
configuration through that same script interface) and the pixels of Plasma's desktop window.
    tst_PlasmaDesktop.py PATH-TO-TAVELIN
    tst_PlasmaDesktop.py PATH-TO-TAVELIN --each-monitor
The second form runs the program in its "each monitor its own pictures" mode on two monitors of
different sizes (Xorg's dummy outputs), each with a desktop of its own in plasmashell."""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

from desktop_session import (PAINT_LIMIT, START_LIMIT, PictureServer, Processes, Program, close_to, file_uri_path, png,
                             read_bytes, require_programs, running, start_display, start_openbox, start_tray,
                             wait_until, x_screenshot)

SCREEN = (800, 600)
# Two monitors of different sizes side by side, as (x, y, width, height).
MONITORS = ((0, 0, 1024, 768), (1024, 0, 800, 600))
PICTURE = (400, 150)
FIRST = ((220, 30, 30), (30, 200, 30), (30, 30, 220), (230, 220, 40))
SECOND = tuple(reversed(FIRST))
# Plasma's image wallpaper's fill modes: Qt Quick's Image.Stretch (shown as "Scaled") and Image.Pad ("Centered").
FILL_MODE = {"stretch": 0, "centre": 6}
# The colour of Plasma's plain colour wallpaper until its user chooses another.
PLASMA_PLAIN_COLOUR = (29, 153, 243)
SHELL = ["dbus-send", "--session", "--print-reply=literal", "--dest=org.kde.plasmashell", "/PlasmaShell"]


def quarters(colours):
    """A picture of four upright stripes, wider than the screen's shape: stretched, it fills the whole
    desktop with all four; scaled to fit or cropped, it would leave bands or lose the outer stripes."""
    width, height = PICTURE
    return png(width, height, lambda x, y: colours[x * 4 // width])


def evaluate(script):
    """What plasmashell's desktop script prints."""
    answer = subprocess.run(SHELL + ["org.kde.PlasmaShell.evaluateScript", "string:" + script],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    return answer.stdout.strip() if answer.returncode == 0 else None


def wallpapers():
    """Each desktop's wallpaper plugin, picture and fill mode, as plasmashell holds them."""
    printed = evaluate("var found = desktops().map(function (d) {"
                       "d.currentConfigGroup = ['Wallpaper', 'org.kde.image', 'General'];"
                       "return [d.wallpaperPlugin, d.readConfig('Image'), d.readConfig('FillMode')]; });"
                       "print(JSON.stringify(found));")
    return json.loads(printed) if printed else None


def applets_file():
    """Each desktop in plasmashell's applet configuration file, by containment number: its wallpaper
    plugin ("plugin") and the keys of its image wallpaper. Desktops are the containments that belong to
    an activity; panels have wallpaper plugins too."""
    path = os.path.join(os.environ["XDG_CONFIG_HOME"], "plasma-org.kde.plasma.desktop-appletsrc")
    try:
        with open(path, encoding="utf-8") as file:
            text = file.read()
    except OSError:
        return {}
    groups = {}
    group = None
    for line in text.splitlines():
        if line.startswith("["):
            group = groups.setdefault(line, {})
        elif group is not None and "=" in line:
            key, _, value = line.partition("=")
            group[key] = value
    found = {}
    for name, keys in groups.items():
        number = re.fullmatch(r"\[Containments\]\[(\d+)\]", name)
        if number and keys.get("activityId"):
            found[number.group(1)] = dict(groups.get(name + "[Wallpaper][org.kde.image][General]", {}),
                                          plugin=keys.get("wallpaperplugin"))
    return found


def desktop_window():
    """Plasma's desktop window: the one plasmashell gives the desktop window type."""
    tree = subprocess.run(["xwininfo", "-root", "-tree"], stdout=subprocess.PIPE, text=True).stdout
    for window in re.findall(r"^\s*(0x[0-9a-f]+) .*\(\"plasmashell\"", tree, re.MULTILINE):
        kind = subprocess.run(["xprop", "-id", window, "_NET_WM_WINDOW_TYPE"], stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True).stdout
        if "_NET_WM_WINDOW_TYPE_DESKTOP" in kind:
            return window
    return None


def shows(shot, colours, area):
    """Whether the area (x, y, width, height) of the screenshot shows the picture of quarters() stretched
    over it, at its top, middle and bottom."""
    x, y, width, height = area
    return all(close_to(shot.at(x + width * (2 * quarter + 1) // 8, y + height * row // 8), colour)
               for quarter, colour in enumerate(colours) for row in (1, 4, 7))


def only_dbus_send(folder):
    """A search path whose one D-Bus client is dbus-send, so that the program cannot find qdbus."""
    os.symlink(shutil.which("dbus-send"), os.path.join(folder, "dbus-send"))
    return folder


def pictures_follow_the_cycles(binary, style, client):
    """Each cycle's picture reaches every Plasma desktop under a name of its own, with the fill mode
    asked for, and plasmashell paints it; the program's D-Bus client is qdbus or dbus-send."""
    server = PictureServer()
    first, second = quarters(FIRST), quarters(SECOND)
    sources = [server.source("Alpha", "alpha.png", first), server.source("Bravo", "bravo.png", second)]
    environment = {"XDG_CURRENT_DESKTOP": "KDE", "XDG_SESSION_TYPE": "x11", "QT_QPA_PLATFORM": "xcb"}
    search_path = tempfile.mkdtemp(prefix="tavelin-plasma-path-")
    if client == "dbus-send":
        environment["PATH"] = only_dbus_send(search_path)
    program = Program(binary, sources, refresh=6, stretch=style == "stretch", environment=environment)
    width, height = SCREEN
    picture_area = (0, 0) + SCREEN if style == "stretch" else \
        ((width - PICTURE[0]) // 2, (height - PICTURE[1]) // 2) + PICTURE
    shown_paths = {}
    try:
        with running(program, server):
            for picture, colours in ((first, FIRST), (second, SECOND)):
                def plasma_shows_it():
                    program.check_running()
                    held = wallpapers()
                    if not held or {plugin for plugin, _, _ in held} != {"org.kde.image"}:
                        return None
                    paths = {file_uri_path(image) for _, image, _ in held}
                    if len(paths) != 1 or read_bytes(next(iter(paths))) != picture:
                        return None
                    stored = applets_file().values()
                    if not stored or {(group["plugin"], file_uri_path(group.get("Image", ""))) for group in stored} \
                            != {("org.kde.image", next(iter(paths)))}:
                        return None
                    return shows(x_screenshot(desktop_window()), colours, picture_area) and paths
                paths = wait_until(plasma_shows_it, START_LIMIT + PAINT_LIMIT,
                                   lambda: "every Plasma desktop to name a copy of the picture and plasmashell to "
                                           "paint it (plasmashell holds %r, its file %r)"
                                           % (wallpapers(), applets_file()))
                shown_paths[picture] = next(iter(paths))
                fill_modes = {str(mode) for _, _, mode in wallpapers()}
                stored_modes = {group.get("FillMode") for group in applets_file().values()}
                assert fill_modes == stored_modes == {str(FILL_MODE[style])}, \
                    "fill modes: %r, in the file %r" % (fill_modes, stored_modes)
            if style == "centre":
                shot = x_screenshot(desktop_window())
                for corner in ((20, 20), (width - 20, 20)):
                    assert not any(close_to(shot.at(*corner), colour) for colour in FIRST), \
                        "the centred picture leaves %r to the background" % (corner,)
            first_path, second_path = shown_paths[first], shown_paths[second]
            assert first_path != second_path, "each cycle's picture has a name of its own: %s" % first_path
            assert os.path.dirname(second_path) == program.cache(), second_path
            assert not os.path.exists(first_path), "the copy no desktop names is removed"
    finally:
        shutil.rmtree(search_path)
    print("PASS: %s through %s: plasmashell shows each cycle's picture (%s, then %s)"
          % (style, client, first_path, second_path))


def visible_window(title):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title], stdout=subprocess.PIPE,
                           text=True).stdout.split()
    return found[0] if found else None


def clearing_leaves_the_plain_colour(binary):
    """Answering Yes to the program's question at closing takes the picture away from every desktop.
    Plasma's image wallpaper shows a default picture of its own when it is given none; what is left
    is Plasma's plain colour wallpaper, in its own colour."""
    server = PictureServer()
    picture = quarters(FIRST)
    program = Program(binary, [server.source("Alpha", "alpha.png", picture)], refresh=600, minimized=False,
                      environment={"XDG_CURRENT_DESKTOP": "KDE", "XDG_SESSION_TYPE": "x11", "QT_QPA_PLATFORM": "xcb"})
    with running(program, server):
        def plasma_holds_it():
            program.check_running()
            held = wallpapers()
            return held and {read_bytes(file_uri_path(image)) for _, image, _ in held} == {picture}
        wait_until(plasma_holds_it, START_LIMIT, lambda: "plasmashell to hold the picture (it holds %r)" % wallpapers())
        main_window = wait_until(lambda: visible_window("^Tavelin $"), START_LIMIT, "the program's main window")
        subprocess.run(["xdotool", "windowactivate", "--sync", main_window, "key", "alt+F4"], check=True)
        question = wait_until(lambda: visible_window("^Tavelin$"), START_LIMIT,
                              "the question whether to clear the desktop image")
        subprocess.run(["xdotool", "windowactivate", "--sync", question, "key", "y"], check=True)
        wait_until(lambda: program.process.poll() is not None, START_LIMIT, "the program to end")

        def plain_colour_everywhere():
            held = wallpapers()
            stored = applets_file().values()
            if not held or {plugin for plugin, _, _ in held} != {"org.kde.color"} or \
                    {group["plugin"] for group in stored} != {"org.kde.color"}:
                return None
            shot = x_screenshot(desktop_window())
            return all(close_to(shot.at(x, y), PLASMA_PLAIN_COLOUR) for x in (20, 400, 780) for y in (20, 300, 540))
        wait_until(plain_colour_everywhere, PAINT_LIMIT,
                   lambda: "every desktop to show Plasma's plain colour (plasmashell holds %r, its file %r)"
                           % (wallpapers(), applets_file()))
        leftovers = os.listdir(program.cache()) if os.path.isdir(program.cache()) else []
        assert not leftovers, "no desktop names a copy any more: %r" % leftovers
    print("PASS: clearing at closing leaves Plasma's plain colour on every desktop")


def screen_wallpapers():
    """Each desktop's screen geometry [x, y, width, height], wallpaper plugin, picture and fill mode."""
    printed = evaluate("var found = desktops().filter(function (d) { return d.screen >= 0; }).map(function (d) {"
                       "var g = screenGeometry(d.screen);"
                       "d.currentConfigGroup = ['Wallpaper', 'org.kde.image', 'General'];"
                       "return [[g.x, g.y, g.width, g.height], d.wallpaperPlugin, d.readConfig('Image'),"
                       " d.readConfig('FillMode')]; });"
                       "print(JSON.stringify(found));")
    return json.loads(printed) if printed else None


def each_screen_its_own_pictures(binary, outputs, colours, style, scale_factor=None):
    """The program in its "each monitor its own pictures" mode, one source ticked for each monitor with
    a picture of quarters() in the given colours: after two cycles the desktop of each screen holds its
    monitor's picture in the style asked for, and plasmashell paints each whole on its own monitor. With a
    scale factor the program runs as in a Plasma session scaled so: Plasma gives its programs the factor for
    each screen, and plasmashell itself turns Qt's scaling off on X11."""
    server = PictureServer()
    pictures = tuple(quarters(monitor_colours) for monitor_colours in colours)
    sources = (server.source("Alpha", "alpha.png", pictures[0]), server.source("Bravo", "bravo.png", pictures[1]))
    environment = {"XDG_CURRENT_DESKTOP": "KDE", "XDG_SESSION_TYPE": "x11", "QT_QPA_PLATFORM": "xcb"}
    if scale_factor:
        environment["QT_SCREEN_SCALE_FACTORS"] = "".join("%s=%s;" % (output, scale_factor) for output in outputs)
    settings = "Eachmonitor=1\r\n" + "".join(
        "Monitor%d=%s %dx%d+%d+%d\r\n" % (number, output, width, height, x, y)
        for number, (output, (x, y, width, height)) in enumerate(zip(outputs, MONITORS), 1))
    files = {"Tavelin.%d.sel" % number: (source + ",;}\r\n").encode() for number, source in enumerate(sources, 1)}
    # Each cycle gives one monitor a fresh copy, which the desktop fades in: cycles some seconds apart
    # leave both monitors settled for a while after the second.
    program = Program(binary, [sources[0]], refresh=15, stretch=style == "stretch", settings=settings, files=files,
                      environment=environment)
    expected = {monitor: (picture, FILL_MODE[style]) for monitor, picture in zip(MONITORS, pictures)}
    if style == "stretch":
        picture_areas = MONITORS
    else:
        picture_areas = [(x + (width - PICTURE[0]) // 2, y + (height - PICTURE[1]) // 2) + PICTURE
                         for x, y, width, height in MONITORS]
    # What the last look found, for the message at the time limit.
    seen = {}
    with running(program, server):
        def each_screen_shows_its_own():
            program.check_running()
            held = screen_wallpapers() or []
            found = {tuple(geometry): (read_bytes(file_uri_path(image)),
                                       int(mode) if mode not in (None, "") else None)
                     for geometry, plugin, image, mode in held if plugin == "org.kde.image" and image}
            seen["held"] = {geometry: ("source %d" % (pictures.index(picture) + 1) if picture in pictures
                                       else "another picture", mode) for geometry, (picture, mode) in found.items()}
            if found != expected:
                return None
            shot = x_screenshot()
            seen["painted"] = [shows(shot, monitor_colours, area)
                               for area, monitor_colours in zip(picture_areas, colours)]
            return all(seen["painted"]) and held
        held = wait_until(each_screen_shows_its_own, START_LIMIT + PAINT_LIMIT,
                          lambda: "each screen's desktop to hold its monitor's picture and plasmashell to paint it "
                                  "(found %r; plasmashell holds %r)" % (seen, screen_wallpapers()))
    print("PASS: each monitor its own pictures, %s, scale factor %s: each screen's desktop shows its own source's "
          "picture whole (%r)" % (style, scale_factor or 1, held))


def start_plasma(processes, monitors=None):
    """plasmashell on one monitor of SCREEN's size, or on the given monitors; returns the monitors' output
    names (none for the one monitor)."""
    outputs = start_display(processes, SCREEN, monitors)
    # Services that the bus starts (kactivitymanagerd, kded5) open the display too.
    subprocess.run(["dbus-update-activation-environment", "DISPLAY=" + os.environ["DISPLAY"]], check=True)
    start_openbox(processes)
    processes.start("plasmashell", ["plasmashell", "--no-respawn"], env=dict(os.environ, QT_QPA_PLATFORM="xcb"))

    def plasma_answers():
        processes.check_running("plasmashell")
        return wallpapers() and desktop_window() and len(screen_wallpapers() or []) == max(1, len(outputs))
    wait_until(plasma_answers, 90, lambda: "plasmashell's desktops:\n" + processes.log("plasmashell"))
    return outputs


def main():
    require_programs("plasmashell", "qdbus", "openbox", "Xvfb", "xwd", "convert", "dbus-send", "xwininfo", "xdotool")
    processes = Processes(tempfile.mkdtemp(prefix="tavelin-plasma-"))
    binary = sys.argv[1]
    if sys.argv[2:3] == ["--each-monitor"]:
        try:
            outputs = start_plasma(processes, MONITORS)
            # Here plasmashell's own tray takes no icons, and the program's window must not cover the screens.
            start_tray(processes)
            each_screen_its_own_pictures(binary, outputs, (FIRST, SECOND), "stretch")
            # The other way round, so that each desktop has to change again.
            each_screen_its_own_pictures(binary, outputs, (SECOND, FIRST), "centre", scale_factor="1.5")
            processes.check_running("plasmashell")
        finally:
            processes.stop()
        return
    try:
        start_plasma(processes)
        pictures_follow_the_cycles(binary, "stretch", "qdbus")
        pictures_follow_the_cycles(binary, "centre", "dbus-send")
        clearing_leaves_the_plain_colour(binary)
        processes.check_running("plasmashell")
    finally:
        processes.stop()


if __name__ == "__main__":
    main()
