"""The demo scripts on a machine whose user has a display of their own (tests/support/with-desktop stands
in for it): the demo gets a desktop of its own in a window there, unless it is asked to run on the
user's display, and then it leaves the desktop's wallpaper alone. The demo's session says nothing on
the terminal that is no concern of the user's.
    tst_DemoScripts.py PROJECT-DIRECTORY"""
import os
import subprocess
import sys
import tempfile
import unittest

PROJECT = sys.argv.pop(1)
LIMIT = 120


def run(command, **kwargs):
    return subprocess.run(command, cwd=PROJECT, capture_output=True, text=True, timeout=LIMIT, **kwargs)


def window_tree(display):
    tree = subprocess.run(["xwininfo", "-root", "-tree"], env=dict(os.environ, DISPLAY=display),
                          capture_output=True, text=True, timeout=LIMIT).stdout
    return tree


class DemoScripts(unittest.TestCase):
    def test_nested_desktop_is_a_window_on_the_users_display(self):
        users_display = os.environ["DISPLAY"]
        # What the command inside sees: its display, its window manager, and whether the demo's window
        # shows on the user's display meanwhile.
        probe = ('echo "display=$DISPLAY"; '
                 'xprop -root _NET_SUPPORTING_WM_CHECK; '
                 'DISPLAY=' + users_display + ' xwininfo -root -tree | grep -c "Tavelin demo"')
        result = run(["bash", "scripts/desktop", "--nested", "bash", "-c", probe])
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = [line for line in result.stdout.splitlines() if not line.startswith("desktop:")]
        self.assertIn("display=:", lines[0])
        self.assertNotEqual(lines[0], "display=" + users_display, "the demo has a display of its own")
        self.assertIn("window id", lines[1], "a window manager runs on it")
        self.assertGreaterEqual(int(lines[2]), 1, "its desktop is a window on the user's display")
        self.assertNotIn("Tavelin demo", window_tree(users_display), "the window goes with the command")

    def test_without_nested_the_users_display_is_used(self):
        result = run(["bash", "scripts/desktop", "bash", "-c", 'echo "$DISPLAY"'])
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.strip(), os.environ["DISPLAY"])

    def test_demo_on_the_users_display_leaves_the_wallpaper_alone(self):
        with tempfile.TemporaryDirectory() as build:
            # A stand-in for the program that shows the settings the demo gives it.
            app = os.path.join(build, "app")
            os.mkdir(app)
            program = os.path.join(app, "tavelin")
            with open(program, "w") as stand_in:
                stand_in.write('#!/bin/sh\ncat "$XDG_DOCUMENTS_DIR/Tavelin.ini"\n'
                               'echo "runtime=$(stat -c %a "$XDG_RUNTIME_DIR")"\n')
            os.chmod(program, 0o755)
            # The second run finds the first one's demo settings and must still switch the desktop off.
            for arguments, display_on_desktop in (([], "1"), (["--on-my-display"], "0")):
                with self.subTest(arguments=arguments):
                    # As on a machine without a login session.
                    environment = {key: value for key, value in os.environ.items() if key != "XDG_RUNTIME_DIR"}
                    result = run(["bash", "scripts/run-program", program] + arguments, env=environment)
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertEqual(result.stderr, "", "nothing on the terminal but the demo's own lines")
                    settings = dict(line.split("=", 1) for line in result.stdout.replace("\r", "").splitlines()
                                    if "=" in line)
                    self.assertEqual(settings.get("displayondesktop"), display_on_desktop)
                    self.assertEqual(settings.get("displayinfloatingwindow"), "1")
                    self.assertEqual(settings.get("runtime"), "700", "a private runtime folder")

    def test_unknown_demo_option_is_refused(self):
        result = run(["bash", "scripts/run-program", "/bin/true", "--bogus"])
        self.assertEqual(result.returncode, 2)
        self.assertIn("--on-my-display", result.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
