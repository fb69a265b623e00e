"""What the tests of real desktops share: a picture server on 127.0.0.1, the real program started in a
home folder of its own against it, an X server of the test's own, and the screen read back.

Each test starts its desktop's own components (the settings service, the program that paints the
desktop) inside the private session bus and home that it runs in, and then the real program."""
import contextlib
import http.server
import itertools
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import zlib

# The program runs with AddressSanitizer in CI: its start and first cycle take seconds there.
START_LIMIT = 120
# Desktops paint a new picture some time after their settings change.
PAINT_LIMIT = 60

SKIP = 77


def skip(reason):
    print("SKIP: " + reason)
    raise SystemExit(SKIP)


def require_programs(*programs):
    missing = [program for program in programs if not shutil.which(program)]
    if missing:
        skip("%s not installed (scripts/deps installs it)" % ", ".join(missing))


def png(width, height, colour_of):
    """A PNG whose pixel (x, y) has the colour colour_of(x, y)."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    rows = b"".join(b"\x00" + b"".join(bytes(colour_of(x, y)) for x in range(width)) for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


def halves(width, height, left, right):
    """A picture whose left half and right half differ, so that a picture shown mirrored, cut or
    spread over two monitors does not pass for the whole."""
    return png(width, height, lambda x, y: left if x < width // 2 else right)


class PictureServer:
    """Answers /<name> with the picture registered under that name."""

    def __init__(self):
        pictures = self.pictures = {}

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                picture = pictures.get(self.path.lstrip("/"))
                if picture is None:
                    self.send_error(404)
                    return
                self.send_response(200)
                self.send_header("Content-Type", "image/png")
                self.send_header("Content-Length", str(len(picture)))
                self.end_headers()
                self.wfile.write(picture)

            def log_message(self, *arguments):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def source(self, title, name, picture):
        self.pictures[name] = picture
        return "%s ~ http://127.0.0.1:%d/%s" % (title, self.server.server_address[1], name)

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def wait_until(condition, timeout, what):
    """Waits until condition() is true and returns its value; `what` (or what() at the time limit) says
    what was awaited."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + (what() if callable(what) else what))
        time.sleep(0.25)


class Program:
    """The real program in the caller's session, with documents and archive of its own, rotating
    through the given sources every `refresh` seconds with the picture on the desktop; its main window
    shows only when `minimized` is false. `settings` adds lines to Tavelin.ini and `files` more files to
    its documents, each name with its bytes."""

    def __init__(self, binary, sources, refresh=3, stretch=True, environment=None, user=None, minimized=True,
                 settings="", files=None):
        self.home = tempfile.mkdtemp(prefix="tavelin-desktop-")
        self.documents = os.path.join(self.home, "Documents")
        os.makedirs(self.documents)
        self.write("Tavelin.src", "".join(source + "\r\n" for source in sources).encode())
        self.write("Tavelin.sel", ("".join(source + ",;}" for source in sources) + "\r\n").encode())
        self.write("Tavelin.ini", ("[Tavelin]\r\nRefresh=%d\r\nImageexpand=%d\r\ndisplayondesktop=1\r\n"
                                   "displayinfloatingwindow=0\r\nPicturearchive=0\r\n%s"
                                   % (refresh, 1 if stretch else 0, settings)).encode())
        for name, data in (files or {}).items():
            self.write(name, data)
        self.output = open(os.path.join(self.home, "output.txt"), "w+b")
        # The settings folder stays the session's: the desktop's settings service (dconf) writes there, and
        # its clients read there.
        env = dict(os.environ, **(environment or {}))
        env.update(HOME=self.home, XDG_CACHE_HOME=os.path.join(self.home, ".cache"))
        command = [binary, "--no-splash"] + (["--minimized"] if minimized else [])
        if user:
            # The folders belong to the user the program runs as.
            subprocess.run(["chown", "-R", user, self.home], check=True)
            command = ["runuser", "-u", user, "--", "env"] + ["%s=%s" % item for item in env.items()] + command
        self.process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=self.output,
                                        stderr=subprocess.STDOUT)

    def write(self, name, data):
        with open(os.path.join(self.documents, name), "wb") as file:
            file.write(data)

    def cache(self):
        return os.path.join(self.home, ".cache", "tavelin")

    def check_running(self):
        if self.process.poll() is not None:
            raise AssertionError("the program ended with %s:\n%s" % (self.process.returncode, self.said()))

    def said(self):
        self.output.flush()
        self.output.seek(0)
        return self.output.read().decode(errors="replace")

    def end(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        output = self.said()
        self.output.close()
        shutil.rmtree(self.home, ignore_errors=True)
        return output


@contextlib.contextmanager
def running(program, server, forbidden=("Error",)):
    """The checks of a test of the program against its picture server: whatever they find, the program
    is ended and the server closed after them, and a failed check shows what the program said; once
    they all passed, the program must have said none of the forbidden words."""
    try:
        yield
    except AssertionError:
        print("The program said:\n" + program.said())
        raise
    finally:
        output = program.end()
        server.close()
    for word in forbidden:
        assert word not in output, "the program said:\n" + output


class Processes:
    """The desktop's components that a test starts, ended in reverse order when it finishes."""

    def __init__(self, folder):
        self.folder = folder
        self.started = []

    def start(self, name, command, env=None, **options):
        log = open(os.path.join(self.folder, name + ".log"), "w+b")
        process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                                   **options)
        self.started.append((name, process, log))
        return process

    def log(self, name):
        for started, _, log in self.started:
            if started == name:
                log.flush()
                log.seek(0)
                return log.read().decode(errors="replace")
        return ""

    def check_running(self, name):
        for started, process, _ in self.started:
            if started == name and process.poll() is not None:
                raise AssertionError("%s ended with %s:\n%s" % (name, process.returncode, self.log(name)))

    def stop(self):
        for _, process, log in reversed(self.started):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=15)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
            log.close()
        self.started = []


def start_x_server(processes, name, command):
    """An X server of the test's own, which picks a free display number itself and writes it once it takes
    clients; sets DISPLAY to it. -noreset: a server that resets as its last client leaves drops a client
    connecting at that moment (the window manager, or Xephyr on its Xvfb, once the server was asked)."""
    read_end, write_end = os.pipe()
    server = processes.start(name, command + ["-displayfd", str(write_end), "-nolisten", "tcp", "-noreset"],
                             pass_fds=(write_end,))
    os.close(write_end)
    with os.fdopen(read_end) as numbers:
        number = numbers.readline().strip()
    if not number:
        raise AssertionError("%s did not start:\n%s" % (name, processes.log(name)))
    os.environ["DISPLAY"] = ":" + number
    return server


def start_openbox(processes, name="openbox"):
    """openbox on the display DISPLAY names, once it manages the root window. Under load it can take many
    seconds; should it end instead, its own words say why."""
    processes.start(name, ["openbox"])

    def manages_the_root():
        processes.check_running(name)
        return "window id" in subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], stdout=subprocess.PIPE,
                                             text=True).stdout
    wait_until(manages_the_root, 90, lambda: "%s:\n%s" % (name, processes.log(name)))


def start_tray(processes):
    """trayer, a system tray at the screen's top right corner, once its window shows. A program started
    minimised goes there rather than showing its window over the desktop."""
    require_programs("trayer", "xdotool")
    processes.start("trayer", ["trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height",
                               "24", "--SetDockType", "true", "--transparent", "false"])

    def tray_shows():
        processes.check_running("trayer")
        # trayer's panel window, which holds the tray, has the instance name "panel".
        return subprocess.run(["xdotool", "search", "--onlyvisible", "--classname", "^panel$"],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout.strip()
    wait_until(tray_shows, 60, lambda: "trayer's window:\n" + processes.log("trayer"))


def start_xvfb(processes, size="1280x1024"):
    return start_x_server(processes, "xvfb", ["Xvfb", "-screen", "0", size + "x24"])


def start_monitors(processes, monitors):
    """An X server whose one root spans monitors of the given sizes side by side under Xinerama: Xephyr,
    in windows on an Xvfb of its own (Xvfb's own Xinerama reports every screen at the same place)."""
    start_xvfb(processes, "%dx%d" % (sum(width for width, _ in monitors) + 40, max(h for _, h in monitors) + 40))
    command = ["Xephyr", "+xinerama"]
    for width, height in monitors:
        command += ["-screen", "%dx%d" % (width, height)]
    return start_x_server(processes, "xephyr", command)


XORG_DUMMY_CONFIGURATION = """Section "Device"
    Identifier "card"
    Driver "dummy"
    VideoRam %(video_ram)d
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0-1000.0
    VertRefresh 5.0-200.0
EndSection
Section "Screen"
    Identifier "screen"
    Device "card"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Virtual %(width)d %(height)d
    EndSubSection
EndSection
Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoEnableDevices" "false"
EndSection
"""

# What Xorg says where it cannot run here at all: its dummy video driver is not installed, or its wrapper
# lets only a console's user start it.
XORG_UNAVAILABLE = ('Failed to load module "dummy"', "Only console users are allowed", "not allowed to run")


def start_display(processes, screen, monitors=None):
    """Xvfb of one monitor of the size screen (width, height), or Xorg with the given monitors, each
    (x, y, width, height), side by side; returns the monitors' output names (none for the one monitor)."""
    if monitors:
        return start_xorg_monitors(processes, [(width, height) for _, _, width, height in monitors])
    start_xvfb(processes, "%dx%d" % screen)
    return []


def start_xorg_monitors(processes, monitors):
    """An X server whose RandR outputs are monitors of the given sizes side by side, as on a desktop
    computer: Xorg with its dummy video driver, from a configuration of the test's own. Neither Xvfb nor
    Xephyr under Xinerama gives Qt's X11 platform (and so the desktops' own programs) more than one
    screen. Returns the outputs' names from the left; skips where Xorg cannot run here."""
    require_programs("Xorg", "xrandr")
    width = sum(monitor_width for monitor_width, _ in monitors)
    height = max(monitor_height for _, monitor_height in monitors)
    configuration = os.path.join(processes.folder, "xorg.conf")
    with open(configuration, "w") as file:
        file.write(XORG_DUMMY_CONFIGURATION
                   % {"video_ram": max(65536, width * height * 4 // 1024 * 2), "width": width, "height": height})
    no_more_configuration = os.path.join(processes.folder, "xorg.conf.d")
    os.makedirs(no_more_configuration, exist_ok=True)
    # The outputs are arranged by a client: start_x_server's -noreset keeps them when that client leaves.
    command = ["Xorg", "-config", configuration, "-configdir", no_more_configuration,
               "-logfile", os.path.join(processes.folder, "xorg-server.log"), "-novtswitch", "-sharevts"]
    try:
        start_x_server(processes, "xorg", command)
    except AssertionError:
        said = processes.log("xorg")
        if any(reason in said for reason in XORG_UNAVAILABLE):
            skip("Xorg with the dummy video driver cannot run here:\n" + said[-2000:])
        raise
    outputs = ["DUMMY%d" % number for number in range(len(monitors))]
    left = 0
    for output, (monitor_width, monitor_height) in zip(outputs, monitors):
        mode = "tavelin-%dx%d" % (monitor_width, monitor_height)
        # A mode line of 60 frames a second with the usual blanking; the dummy driver takes any timing.
        total_width, total_height = monitor_width + 160, monitor_height + 30
        subprocess.run(["xrandr", "--newmode", mode, "%.2f" % (total_width * total_height * 60 / 1e6),
                        str(monitor_width), str(monitor_width + 48), str(monitor_width + 80), str(total_width),
                        str(monitor_height), str(monitor_height + 3), str(monitor_height + 8), str(total_height)],
                       check=True)
        subprocess.run(["xrandr", "--addmode", output, mode], check=True)
        subprocess.run(["xrandr", "--output", output, "--mode", mode, "--pos", "%dx0" % left], check=True)
        left += monitor_width

    def outputs_arranged():
        listed = subprocess.run(["xrandr", "--listmonitors"], stdout=subprocess.PIPE, text=True).stdout
        return all(re.search(r"\b%d/\d+x%d/\d+\+%d\+0\s+%s$" % (monitor_width, monitor_height, x, output), listed,
                             re.MULTILINE)
                   for output, (monitor_width, monitor_height), x in
                   zip(outputs, monitors, itertools.accumulate([0] + [w for w, _ in monitors])))
    wait_until(outputs_arranged, 30, lambda: "Xorg's outputs to be arranged:\n" + subprocess.run(
        ["xrandr", "--listmonitors"], stdout=subprocess.PIPE, text=True).stdout)
    return outputs


def read_ppm(data):
    """(width, height, pixels) of a binary PPM, pixels a bytes object of RGB triples."""
    fields = []
    position = 0
    while len(fields) < 4:
        while data[position:position + 1].isspace():
            position += 1
        if data[position:position + 1] == b"#":
            position = data.index(b"\n", position)
            continue
        end = position
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[position:end])
        position = end
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise ValueError("not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[position + 1:position + 1 + width * height * 3]


class Screenshot:
    def __init__(self, ppm):
        self.width, self.height, self.pixels = read_ppm(ppm)

    def at(self, x, y):
        if not (0 <= x < self.width and 0 <= y < self.height):
            raise AssertionError("(%d, %d) is outside the %d x %d screenshot" % (x, y, self.width, self.height))
        offset = (y * self.width + x) * 3
        return tuple(self.pixels[offset:offset + 3])


def x_screenshot(window="root"):
    """The X screen (or one window) as the X server holds it."""
    xwd = subprocess.run(["xwd", "-silent"] + (["-root"] if window == "root" else ["-id", str(window)]),
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True).stdout
    ppm = subprocess.run(["convert", "xwd:-", "ppm:-"], input=xwd, stdout=subprocess.PIPE, check=True).stdout
    keep_screenshot(ppm)
    return Screenshot(ppm)


def keep_screenshot(ppm):
    """Saves the screenshot as a PNG in the folder TAVELIN_KEEP_SCREENSHOTS names, if any, so that a
    developer can look at what the test saw."""
    folder = os.environ.get("TAVELIN_KEEP_SCREENSHOTS")
    if not folder:
        return
    os.makedirs(folder, exist_ok=True)
    name = "%s-%03d.png" % (os.path.splitext(os.path.basename(sys.argv[0]))[0], len(os.listdir(folder)))
    subprocess.run(["convert", "ppm:-", os.path.join(folder, name)], input=ppm, check=True)


def close_to(colour, expected, tolerance=12):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


def shows_halves(shot, left, right, area):
    """Whether the area (x, y, width, height) of the screenshot shows the picture of halves() stretched
    over it: left colour in its left quarter, right colour in its right quarter."""
    x, y, width, height = area
    middle = y + height // 2
    return (close_to(shot.at(x + width // 8, middle), left) and close_to(shot.at(x + width * 3 // 8, middle), left)
            and close_to(shot.at(x + width * 5 // 8, middle), right)
            and close_to(shot.at(x + width * 7 // 8, middle), right))


def picture_file(path):
    """A picture file's pixels, as a Screenshot."""
    return Screenshot(subprocess.run(["convert", path, "ppm:-"], stdout=subprocess.PIPE, check=True).stdout)


def read_bytes(path):
    """The file's bytes, or None where there is no such file (or no path)."""
    try:
        with open(path, "rb") as file:
            return file.read()
    except (OSError, TypeError):
        return None


def file_uri_path(address):
    """The local path of a file: URI, or None for any other address."""
    parsed = urllib.parse.urlparse(address)
    return urllib.parse.unquote(parsed.path) if parsed.scheme == "file" else None
