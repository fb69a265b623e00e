"""A screen-reader user changes the proxy settings of the real program: the Proxy Setup page's
fields are found by their accessible names over AT-SPI, filled in, applied with the page's button,
and the status panel is read back.
    tst_ScreenReader.py PATH-TO-TAVELIN
Runs on a virtual desktop inside a private session bus (tests/support/with-desktop)."""
import http.server
import os
import socket
import struct
import subprocess
import sys
import threading
import time
import zlib

import accessibility
import pyatspi


def png(width, height, rgb):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    rows = b"".join(b"\x00" + bytes(rgb) * width for _ in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


def closed_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def serve(picture):
    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            self.send_response(200)
            self.send_header("Content-Type", "image/png")
            self.send_header("Content-Length", str(len(picture)))
            self.end_headers()
            self.wfile.write(picture)

        def log_message(self, *arguments):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def wait_until(condition, timeout, what):
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.2)


def main():
    program = sys.argv[1]
    server = serve(png(64, 48, (200, 40, 40)))
    documents = os.path.join(os.environ["HOME"], "Documents")
    os.makedirs(documents, exist_ok=True)
    source = "Local ~http://127.0.0.1:%d/radar.png" % server.server_address[1]
    with open(os.path.join(documents, "Tavelin.src"), "wb") as catalog:
        catalog.write((source + "\r\n").encode())
    with open(os.path.join(documents, "Tavelin.sel"), "wb") as selection:
        selection.write((source + ",;}\r\n").encode())
    settings_path = os.path.join(documents, "Tavelin.ini")
    with open(settings_path, "wb") as settings:
        settings.write(b"[Tavelin]\r\nRefresh=3600\r\ndisplayinfloatingwindow=1\r\ndisplayondesktop=0\r\n")

    # The accessibility bus is started on demand by the session bus; it must know the display.
    subprocess.run(["dbus-update-activation-environment", "DISPLAY"], check=True)
    environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    tavelin = subprocess.Popen([program], env=environment, stdin=subprocess.DEVNULL)
    try:
        app = accessibility.application("Tavelin", timeout=60)
        status = accessibility.control(app, role="label", description="Status", timeout=60)
        wait_until(lambda: status.name == "Successful processing of image: Local", 60,
                   "the first picture (status %r)" % status.name)

        accessibility.press(accessibility.control(app, name="Proxy Setup", role="page tab"))
        use_proxy = accessibility.control(app, name="Use HTTP Proxy", role="check box")
        accessibility.press(use_proxy)
        server_field = accessibility.control(app, name="Proxy Server", role="text")
        wait_until(lambda: server_field.getState().contains(pyatspi.STATE_ENABLED), 10, "the server field")
        accessibility.type_text(server_field, "127.0.0.1")
        accessibility.type_text(accessibility.control(app, name="Port", role="text"), str(closed_port()))
        accessibility.type_text(accessibility.control(app, name="User Name", role="text"), "reader")
        accessibility.press(accessibility.control(app, name="Apply Proxy Settings", role="push button"))

        # The proxy answers nothing, so the next picture cannot come through it.
        wait_until(lambda: status.name == "Error requesting image: Local", 60,
                   "the cycle through the proxy (status %r)" % status.name)
        with open(settings_path, "rb") as settings:
            written = settings.read()
        assert b"Useproxy=1\r\n" in written, written
        assert b"Proxyserver=127.0.0.1\r\n" in written, written
        assert b"Proxyuser=reader\r\n" in written, written
        print("PASS: proxy settings applied through AT-SPI; status read back: %s" % status.name)
    finally:
        tavelin.terminate()
        try:
            tavelin.wait(timeout=10)
        except subprocess.TimeoutExpired:
            tavelin.kill()
        server.shutdown()


if __name__ == "__main__":
    main()
