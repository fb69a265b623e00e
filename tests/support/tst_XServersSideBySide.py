"""The helpers that start X servers, each run six times at once over a few rounds, as `ctest -j2` runs
tests beside one another: every run gets a server of its own that comes up on the first attempt, keeps
what a client set on it when that client leaves, and takes every client that connects while another
leaves. The window manager and Xephyr connect at such a moment: just after a client asked whether the
server runs.
    tst_XServersSideBySide.py PROJECT-DIRECTORY [ROUNDS]"""
import os
import subprocess
import sys
import tempfile
import unittest

import desktop_session

SIDE_BY_SIDE = 6
LIMIT = 240

# Run on the server that a helper started. The root property names the run that set it: a server
# shared with another run shows that run's name, one that reset has lost it. Each round connects a
# short client while the one before it leaves.
PROBE = r"""
xprop -root -f TAVELIN_RUN 8s -set TAVELIN_RUN "$TAVELIN_RUN"
refused=0
for _ in $(seq 40); do
  xdpyinfo >/dev/null 2>&1 &
  xprop -root TAVELIN_RUN >/dev/null 2>&1 || refused=$((refused + 1))
  wait
done
echo "mark=$(xprop -root TAVELIN_RUN 2>&1)"
echo "refused=$refused"
echo "manager=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>&1)"
"""


def session(kind):
    """A desktop started the way the desktop tests start theirs, with the probe run on it."""
    with tempfile.TemporaryDirectory(prefix="tavelin-side-by-side-") as folder:
        processes = desktop_session.Processes(folder)
        try:
            if kind == "monitors":
                desktop_session.start_monitors(processes, [(320, 240), (320, 240)])
            else:
                desktop_session.start_xvfb(processes, "320x240")
            desktop_session.start_openbox(processes)
            return subprocess.run(["bash", "-c", PROBE]).returncode
        finally:
            processes.stop()


class XServersSideBySide(unittest.TestCase):
    def side_by_side(self, command, with_window_manager):
        for round_number in range(ROUNDS):
            runs = []
            for number in range(SIDE_BY_SIDE):
                name = "run-%d-%d" % (round_number, number)
                env = dict(os.environ, TAVELIN_RUN=name, PYTHONPATH=os.path.dirname(os.path.abspath(__file__)))
                runs.append((name, subprocess.Popen(command, cwd=PROJECT, env=env, stdin=subprocess.DEVNULL,
                                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)))
            for name, process in runs:
                out, err = process.communicate(timeout=LIMIT)
                said = "%s said:\n%s%s" % (name, out, err)
                with self.subTest(run=name):
                    self.assertEqual(process.returncode, 0, said)
                    self.assertIn('mark=TAVELIN_RUN(STRING) = "%s"' % name, out, said)
                    self.assertIn("refused=0", out, said)
                    if with_window_manager:
                        self.assertIn("window id", out, said)
                    self.assertNotIn("did not", err, "every attempt comes up: " + said)

    def test_with_xvfb(self):
        self.side_by_side([os.path.join(PROJECT, "tests/support/with-xvfb"), "bash", "-c", PROBE], False)

    def test_desktop_script_on_xvfb(self):
        self.side_by_side(["bash", "scripts/desktop", "bash", "-c", PROBE], True)

    def test_desktop_script_nested_in_xephyr(self):
        with tempfile.TemporaryDirectory(prefix="tavelin-side-by-side-") as folder:
            processes = desktop_session.Processes(folder)
            try:
                # The user's display, which the nested desktops show on.
                desktop_session.start_xvfb(processes)
                self.side_by_side(["bash", "scripts/desktop", "--nested", "bash", "-c", PROBE], True)
            finally:
                processes.stop()
                os.environ.pop("DISPLAY")

    def test_desktop_tests_xvfb(self):
        self.side_by_side([sys.executable, os.path.abspath(__file__), "--session", "xvfb"], True)

    def test_desktop_tests_xephyr_on_xvfb(self):
        self.side_by_side([sys.executable, os.path.abspath(__file__), "--session", "monitors"], True)


if __name__ == "__main__":
    if sys.argv[1] == "--session":
        sys.exit(session(sys.argv[2]))
    PROJECT = os.path.abspath(sys.argv[1])
    ROUNDS = int(sys.argv[2]) if len(sys.argv) > 2 else 2
    del sys.argv[1:]
    desktop_session.require_programs("Xvfb", "Xephyr", "openbox", "trayer", "xprop", "xdpyinfo")
    os.environ.pop("DISPLAY", None)
    unittest.main(verbosity=2)
