"""The real program in a Wayland session with no tray and no wallpaper service (tests/support/with-wayland):
its windows show, a minimised window stays within reach, and the missing wallpaper service is reported
once in plain words, its box cannot be ticked, and the viewer and the archive go on working.
    tst_WaylandRun.py PATH-TO-TAVELIN
Windows are seen in the compositor's record of its clients' requests; the status panel and the error log
are read over AT-SPI, as a screen reader reads them."""
import glob
import http.server
import os
import re
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

import accessibility
import pyatspi

# The program runs with AddressSanitizer in CI, and its splash alone stays five seconds.
START_LIMIT = 90

# The first cycle says that the desktop has no wallpaper service; each later one only what it did.
FIRST_STATUS = "No wallpaper service for this desktop. Shown in the window and archived: Echo"
LATER_STATUS = "Shown in the window and archived: Echo"
NO_SERVICE = "No wallpaper service for this desktop: in a Wayland session only the desktop itself can set"
NO_SERVICE_LINE = re.compile(r"^\[[^\]]+\] " + re.escape(NO_SERVICE) + " .+$")

# What the program may say on a Wayland desktop without sound, once: nothing else, and nothing about
# windows that could not be made, placed or made translucent.
EXPECTED_OUTPUT = (
    "tavelin: no sound device was found, so the program plays no sounds",
)


def png(width, height, rgb):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    rows = b"".join(b"\x00" + bytes(rgb) * width for _ in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


def serve():
    """A picture server on 127.0.0.1; each test sets the picture it answers with."""
    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            picture = self.server.picture
            self.send_response(200)
            self.send_header("Content-Type", "image/png")
            self.send_header("Content-Length", str(len(picture)))
            self.end_headers()
            self.wfile.write(picture)

        def log_message(self, *arguments):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.picture = b""
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def wait_until(condition, timeout, what):
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.2)


def read_bytes(path):
    try:
        with open(path, "rb") as file:
            return file.read()
    except OSError:
        return None


class CompositorRecord:
    """The program's top-level windows as the compositor saw them, from its log of client requests:
    a window is shown from its xdg_toplevel's creation until that is destroyed (Qt destroys it when the
    window hides)."""
    REQUEST = re.compile(r"\[proto\] client (\S+) rq (\w+)@(\d+)\.(\w+)\((.*)\)$")
    NEW_TOPLEVEL = re.compile(r"new id xdg_toplevel@(\d+)")

    def __init__(self, path):
        self.path = path
        # Only what happens from now on: earlier runs' clients are of no interest.
        self.start = os.path.getsize(path)

    def windows(self):
        """(shown, gone): the windows on screen now and those taken away, each a dict with its title
        and whether the program asked for it to be minimised."""
        shown, gone = {}, []
        with open(self.path, encoding="utf-8", errors="replace") as log:
            log.seek(self.start)
            for line in log:
                request = self.REQUEST.search(line.rstrip("\n"))
                if not request:
                    continue
                client, interface, number, method, arguments = request.groups()
                created = self.NEW_TOPLEVEL.search(arguments) if method == "get_toplevel" else None
                if created:
                    shown[(client, created.group(1))] = {"title": "", "minimized": False}
                    continue
                window = shown.get((client, number)) if interface == "xdg_toplevel" else None
                if window is None:
                    continue
                if method == "set_title":
                    window["title"] = arguments[1:-1]
                elif method == "set_minimized":
                    window["minimized"] = True
                elif method == "destroy":
                    gone.append(shown.pop((client, number)))
        return list(shown.values()), gone

    def titles_shown(self):
        return [window["title"] for window in self.windows()[0]]

    def titles_ever(self):
        shown, gone = self.windows()
        return [window["title"] for window in shown + gone]


class Run:
    """One start of the program in a home folder of its own, against one picture source."""

    def __init__(self, program, source, settings, arguments):
        self.home = tempfile.mkdtemp(prefix="tavelin-wayland-")
        self.documents = os.path.join(self.home, "Documents")
        self.archive = os.path.join(self.home, "Archive")
        os.makedirs(self.documents)
        os.makedirs(self.archive)
        os.makedirs(os.path.join(self.home, "runtime"), mode=0o700)
        self.write("Tavelin.src", (source + "\r\n").encode())
        self.write("Tavelin.sel", (source + ",;}\r\n").encode())
        self.write("Tavelin.ini", b"[Tavelin]\r\nRefresh=3600\r\n" + settings.replace(
            b"<archive>", self.archive.encode()))
        self.record = CompositorRecord(os.environ["TAVELIN_COMPOSITOR_LOG"])
        self.output = open(os.path.join(self.home, "output.txt"), "w+b")
        environment = dict(os.environ, HOME=self.home, XDG_RUNTIME_DIR=os.path.join(self.home, "runtime"),
                           XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                           XDG_CACHE_HOME=os.path.join(self.home, ".cache"),
                           XDG_DOCUMENTS_DIR=self.documents, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.process = subprocess.Popen([program] + arguments, env=environment, stdin=subprocess.DEVNULL,
                                        stdout=self.output, stderr=subprocess.STDOUT)

    def write(self, name, data):
        with open(os.path.join(self.documents, name), "wb") as file:
            file.write(data)

    def archived(self):
        return glob.glob(os.path.join(self.archive, "*"))

    def end(self):
        """Ends the program; returns everything it wrote to its standard output and error."""
        self.process.terminate()
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.output.seek(0)
        return self.output.read().decode(errors="replace")


def check_output(output):
    unexpected = [line for line in output.splitlines() if line.strip() and line not in EXPECTED_OUTPUT]
    assert not unexpected, "the program said:\n" + "\n".join(unexpected)
    repeated = [line for line in EXPECTED_OUTPUT if output.splitlines().count(line) > 1]
    assert not repeated, "the program said more than once:\n" + "\n".join(repeated)


def stored_display_on_desktop(run):
    settings = read_bytes(os.path.join(run.documents, "Tavelin.ini")).decode()
    return re.findall(r"(?im)^displayondesktop=(.*?)\r?$", settings)


def windows_viewer_and_archive_without_a_wallpaper_service(program, server):
    picture = png(64, 48, (40, 160, 90))
    server.picture = picture
    source = "Echo ~ http://127.0.0.1:%d/echo.png" % server.server_address[1]
    run = Run(program, source,
              b"displayondesktop=1\r\ndisplayinfloatingwindow=1\r\nPicturearchive=1\r\nArchivePath=<archive>\r\n",
              [])
    try:
        app = accessibility.application("Tavelin", timeout=START_LIMIT)
        status = accessibility.control(app, role="label", description="Status", timeout=START_LIMIT)
        wait_until(lambda: status.name == FIRST_STATUS, START_LIMIT,
                   "the status panel to say there is no wallpaper service (it says %r)" % status.name)
        error_log = accessibility.control(app, name="Error Log", role="text")
        lines = accessibility.text_of(error_log).splitlines()
        assert len(lines) == 1 and NO_SERVICE_LINE.match(lines[0]), "the error log holds %r" % lines

        # The cycle went on past the desktop: the viewer shows the picture and the archive keeps it.
        wait_until(lambda: source in run.record.titles_shown(), START_LIMIT,
                   "the viewer titled with the source (windows shown: %r)" % run.record.titles_shown())
        wait_until(lambda: len(run.archived()) == 1, START_LIMIT, "the archived picture")
        assert read_bytes(run.archived()[0]) == picture
        assert read_bytes(os.path.join(run.documents, "wallpaper.PNG")) == picture

        # The box cannot be ticked, and says why.
        box = accessibility.control(app, name="Display on desktop", role="check box")
        states = box.getState()
        assert not states.contains(pyatspi.STATE_CHECKED), "the box is ticked"
        assert not states.contains(pyatspi.STATE_ENABLED), "the box can be used"
        assert box.description.startswith(NO_SERVICE), "the box's tooltip says %r" % box.description

        # Apply Settings stores the page and runs the second cycle, which says nothing more about the
        # desktop; the stored choice stays for a session on a desktop that has a wallpaper service.
        second = png(64, 48, (200, 30, 30))
        server.picture = second
        accessibility.press(accessibility.control(app, name="Apply Settings", role="push button"))
        wait_until(lambda: status.name == LATER_STATUS, START_LIMIT,
                   "the second cycle's status (the status panel says %r)" % status.name)
        wait_until(lambda: second in [read_bytes(path) for path in run.archived()], START_LIMIT,
                   "the second picture archived")
        assert read_bytes(os.path.join(run.documents, "wallpaper.PNG")) == second
        lines = accessibility.text_of(error_log).splitlines()
        assert len(lines) == 1 and NO_SERVICE_LINE.match(lines[0]), "the error log holds %r" % lines
        assert stored_display_on_desktop(run) == ["1"], "Tavelin.ini holds displayondesktop=%r" % (
            stored_display_on_desktop(run))

        assert "Intro...." in run.record.titles_ever(), "the splash showed: %r" % run.record.titles_ever()
        wait_until(lambda: "Intro...." not in run.record.titles_shown(), START_LIMIT, "the splash to go")
        assert "Tavelin " in run.record.titles_shown(), "the main window shows"
        assert run.process.poll() is None, "the program runs"
    finally:
        output = run.end()
    check_output(output)
    print("PASS: splash, main window and viewer shown; archive kept over two cycles; status: %s, then %s"
          % (FIRST_STATUS, LATER_STATUS))


def minimised_window_stays_within_reach(program, server):
    picture = png(32, 32, (10, 20, 200))
    server.picture = picture
    source = "Echo ~ http://127.0.0.1:%d/echo.png" % server.server_address[1]
    run = Run(program, source, b"displayinfloatingwindow=1\r\n", ["--minimized", "--no-splash"])
    try:
        # Hiding into the tray is queued as the window is minimised, before the first cycle starts;
        # the viewer shows at that cycle's end.
        wait_until(lambda: source in run.record.titles_shown(), START_LIMIT,
                   "the viewer titled with the source (windows shown: %r)" % run.record.titles_shown())
        assert read_bytes(os.path.join(run.documents, "wallpaper.PNG")) == picture
        shown, gone = run.record.windows()
        main = [window for window in shown if window["title"] == "Tavelin "]
        assert main and main[0]["minimized"], "the main window is minimised, not hidden: shown %r, gone %r" % (
            shown, gone)
        assert not [window for window in gone if window["title"] == "Tavelin "], "the main window never hid"
    finally:
        output = run.end()
    check_output(output)
    print("PASS: with no tray the minimised main window stays with the compositor")


def main():
    program = sys.argv[1]
    if not os.environ.get("WAYLAND_DISPLAY") or not os.environ.get("TAVELIN_COMPOSITOR_LOG"):
        print("SKIP: needs the Wayland desktop that tests/support/with-wayland starts")
        sys.exit(77)
    server = serve()
    try:
        windows_viewer_and_archive_without_a_wallpaper_service(program, server)
        minimised_window_stays_within_reach(program, server)
    finally:
        server.shutdown()


if __name__ == "__main__":
    main()
