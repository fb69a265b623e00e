#!/usr/bin/env python3
"""The real Tavelin.exe under Wine, on a virtual desktop (Xvfb, openbox, trayer), as a Windows user
runs it: it fetches a picture from a local server through a proxy that wants the password kept in
the Credential Manager, sets the wallpaper (read back from the registry), archives the picture,
refuses a second instance, and closes cleanly, taking the wallpaper away when asked to.

Usage: tst_WindowsRun.py WITH_WINE TAVELIN_EXE CREDENTIAL_TOOL_EXE
"""

import http.server
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

WITH_WINE, PROGRAM, CREDENTIAL_TOOL = sys.argv[1:4]
# A fresh Wine prefix takes about 20 s to make, and the program then shows its splash first.
START_LIMIT = 180
STEP_LIMIT = 60


def wait_for(condition, limit, what):
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.5)
    raise AssertionError(f"{what}: not within {limit} s")


def jpeg_picture():
    return subprocess.run(["convert", "-size", "64x48", "xc:#c81e3c", "jpg:-"], check=True,
                          capture_output=True).stdout


class PictureServer(http.server.ThreadingHTTPServer):
    def __init__(self, picture):
        super().__init__(("127.0.0.1", 0), PictureHandler)
        self.picture = picture
        self.requests = []


class PictureHandler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.server.requests.append((self.path, dict(self.headers)))
        self.send_response(200)
        self.send_header("Content-Type", "image/jpeg")
        self.send_header("Content-Length", str(len(self.server.picture)))
        self.end_headers()
        self.wfile.write(self.server.picture)

    def log_message(self, *arguments):
        pass


class TinyProxy:
    """tinyproxy on 127.0.0.1 that lets a request through only with the user and password given."""

    def __init__(self, folder, user, password):
        probe = http.server.HTTPServer(("127.0.0.1", 0), http.server.BaseHTTPRequestHandler)
        self.port = probe.server_address[1]
        probe.server_close()
        configuration = os.path.join(folder, "tinyproxy.conf")
        with open(configuration, "w") as file:
            file.write(f"Port {self.port}\nListen 127.0.0.1\nAllow 127.0.0.1\nBasicAuth {user} {password}\n"
                       "Timeout 30\nMaxClients 20\nLogLevel Critical\n")
        self.process = subprocess.Popen(["tinyproxy", "-d", "-c", configuration],
                                        stdout=subprocess.DEVNULL)

    def stop(self):
        self.process.terminate()
        self.process.wait(10)


class WindowsRun(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="tavelin-wine-")
        self.environment = dict(os.environ)
        self.environment["TAVELIN_WINEPREFIX"] = os.path.join(self.folder, "prefix")
        # The Windows program has Qt's Windows platform only.
        self.environment["QT_QPA_PLATFORM"] = "windows"
        self.processes = []

    def tearDown(self):
        for process in self.processes:
            if process.poll() is None:
                process.kill()
                process.wait(30)
        subprocess.run(["wineserver", "--kill"], env=self.wine_environment(), check=False)
        shutil.rmtree(self.folder, ignore_errors=True)

    def wine_environment(self):
        environment = dict(self.environment)
        environment["WINEPREFIX"] = environment["TAVELIN_WINEPREFIX"]
        return environment

    # Wine's own server and services, started by whichever Wine program comes first, inherit its
    # standard handles and outlive it: a pipe would never reach its end, so output goes to files.
    def output_files(self):
        handle, out_path = tempfile.mkstemp(dir=self.folder)
        os.close(handle)
        handle, error_path = tempfile.mkstemp(dir=self.folder)
        os.close(handle)
        return out_path, error_path

    def wine(self, *arguments):
        out_path, error_path = self.output_files()
        with open(out_path, "w") as out, open(error_path, "w") as error:
            status = subprocess.run([WITH_WINE, *arguments], env=self.environment, stdout=out, stderr=error,
                                    stdin=subprocess.DEVNULL, timeout=START_LIMIT).returncode
        with open(out_path) as out, open(error_path) as error:
            return subprocess.CompletedProcess(arguments, status, out.read(), error.read())

    def start_program(self):
        environment = dict(self.environment)
        # An unpacked folder must hold every DLL and plug-in itself: none is lent from the build.
        if os.path.exists(os.path.join(os.path.dirname(PROGRAM), "Qt6Core.dll")):
            environment.pop("TAVELIN_WINDOWS_DLL_FOLDERS", None)
            environment.pop("QT_PLUGIN_PATH", None)
        out_path, error_path = self.output_files()
        with open(out_path, "w") as out, open(error_path, "w") as error:
            process = subprocess.Popen([WITH_WINE, PROGRAM], env=environment, stdout=out, stderr=error,
                                       stdin=subprocess.DEVNULL)
        process.error_path = error_path
        self.processes.append(process)
        return process

    @staticmethod
    def error_output(process):
        with open(process.error_path, errors="replace") as error:
            return error.read()

    def desktop_value(self, name):
        answer = self.wine("reg", "query", r"HKCU\Control Panel\Desktop", "/v", name)
        for line in answer.stdout.splitlines():
            fields = line.split(None, 2)
            if fields and fields[0] == name:
                return fields[2] if len(fields) == 3 else ""
        return None

    def documents(self):
        user = subprocess.run(["id", "-un"], capture_output=True, text=True, check=True).stdout.strip()
        return os.path.join(self.environment["TAVELIN_WINEPREFIX"], "drive_c", "users", user, "Documents")

    def windows_path(self, unix_path):
        drive_c = os.path.join(self.environment["TAVELIN_WINEPREFIX"], "drive_c")
        return "C:\\" + os.path.relpath(unix_path, drive_c).replace("/", "\\")

    def windows_named(self, title):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
                               capture_output=True, text=True)
        return found.stdout.split()

    def answer_box(self, process, keys):
        """Focuses the program's box and presses keys until the process has gone past it."""
        for window in self.windows_named("Tavelin"):
            subprocess.run(["xdotool", "windowactivate", "--sync", window], capture_output=True, timeout=10)
            subprocess.run(["xdotool", "key", "--clearmodifiers", keys], capture_output=True, timeout=10)
        return process.poll() is not None

    def test_fetchSetArchiveRefuseAndClose(self):
        picture = jpeg_picture()
        server = PictureServer(picture)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        self.addCleanup(server.shutdown)
        proxy = TinyProxy(self.folder, "wineuser", "w1ne-secret")
        self.addCleanup(proxy.stop)

        # Makes the prefix, and hands the program the proxy password through the Credential Manager.
        stored = self.wine(CREDENTIAL_TOOL, "write", "w1ne-secret")
        self.assertEqual(stored.returncode, 0, stored.stderr)

        documents = self.documents()
        archive = os.path.join(os.path.dirname(documents), "Archive")
        os.makedirs(documents, exist_ok=True)
        os.makedirs(archive)
        source = f"Radar ~ http://127.0.0.1:{server.server_address[1]}/radar.jpg"
        for name, text in (("Tavelin.src", source + "\r\n"), ("Tavelin.sel", source + ",;}\r\n"),
                           ("Tavelin.ini", "[Tavelin]\r\nrefresh=3600\r\ndisplayondesktop=1\r\n"
                                           "Picturearchive=1\r\nArchivePath=" + self.windows_path(archive) +
                                           "\\\r\nUseproxy=1\r\nProxyserver=127.0.0.1\r\n"
                                           f"Proxyport={proxy.port}\r\nProxyuser=wineuser\r\n")):
            with open(os.path.join(documents, name), "w", newline="") as file:
                file.write(text)

        first = self.start_program()
        wallpaper = self.windows_path(os.path.join(documents, "wallpaper.JPG"))
        wait_for(lambda: (self.desktop_value("Wallpaper") or "").lower() == wallpaper.lower(), START_LIMIT,
                 f"the registry names {wallpaper} as the wallpaper")
        # Stretched over the screen, as a settings file without the switch has it.
        self.assertEqual(self.desktop_value("WallpaperStyle"), "2")
        self.assertEqual(self.desktop_value("TileWallpaper"), "0")
        with open(os.path.join(documents, "wallpaper.JPG"), "rb") as file:
            self.assertEqual(file.read(), picture)
        # The picture came through the proxy, which let it through only with the stored password.
        self.assertTrue(server.requests)
        self.assertTrue(all("tinyproxy" in headers.get("Via", "") for _, headers in server.requests),
                        server.requests)
        archived = wait_for(lambda: os.listdir(archive), STEP_LIMIT, "a picture in the archive")
        self.assertEqual(len(archived), 1, archived)
        self.assertTrue(archived[0].startswith("Radar") and archived[0].endswith(".JPG"), archived)
        with open(os.path.join(archive, archived[0]), "rb") as file:
            self.assertEqual(file.read(), picture)

        second = self.start_program()
        wait_for(lambda: self.answer_box(second, "Return"), STEP_LIMIT, "the second start's message answered")
        self.assertEqual(second.returncode, 0)
        # The box's text is the same code's on every system and is read back on Linux; a Qt box under
        # Wine shows no text to X11 tools, and the program's log line goes to Windows' debugger output.
        self.assertIsNone(first.poll(), "the first instance runs on")

        # Closing asks whether to clear the desktop picture; Yes takes it away.
        closed = self.wine("taskkill", "/im", os.path.basename(PROGRAM))
        self.assertEqual(closed.returncode, 0, closed.stdout + closed.stderr)
        wait_for(lambda: self.answer_box(first, "alt+y"), STEP_LIMIT, "the close question answered")
        self.assertEqual(first.returncode, 0, self.error_output(first))
        self.assertEqual(self.desktop_value("Wallpaper"), "")

        # The password is still in the Credential Manager, and never went into the settings file.
        kept = self.wine(CREDENTIAL_TOOL, "read")
        self.assertEqual(kept.stdout.strip(), "w1ne-secret")
        with open(os.path.join(documents, "Tavelin.ini"), newline="") as file:
            self.assertNotIn("w1ne-secret", file.read())


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
