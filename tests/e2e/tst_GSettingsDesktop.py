"""The real program on a desktop that keeps its wallpaper in GSettings (GNOME, MATE, Cinnamon), with the
desktop's own schema on the real dconf service in a private session bus (tests/support/with-session-bus).
The test reads back what the desktop reads: the keys, through gsettings and straight from dconf.
    tst_GSettingsDesktop.py PATH-TO-TAVELIN GNOME|MATE|X-Cinnamon"""
import os
import subprocess
import sys

from desktop_session import (START_LIMIT, PictureServer, Program, file_uri_path, halves, read_bytes, require_programs,
                             skip, wait_until)

DESKTOPS = {
    # XDG_CURRENT_DESKTOP: (schema, its folder in dconf, picture keys, whether they hold a URI or a path)
    "GNOME": ("org.gnome.desktop.background", "/org/gnome/desktop/background/", ("picture-uri", "picture-uri-dark"),
              True),
    "MATE": ("org.mate.background", "/org/mate/desktop/background/", ("picture-filename",), False),
    "X-Cinnamon": ("org.cinnamon.desktop.background", "/org/cinnamon/desktop/background/", ("picture-uri",), True),
}
OPTIONS = {"stretch": "stretched", "centre": "centered"}


def gsettings_get(schema, key):
    return subprocess.run(["gsettings", "get", schema, key], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          text=True).stdout.strip()


def dconf_read(folder, key):
    return subprocess.run(["dconf", "read", folder + key], stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, text=True).stdout.strip()


def unquoted(printed):
    return printed[1:-1] if len(printed) >= 2 and printed[0] == printed[-1] == "'" else None


def local_path(value, is_uri):
    return file_uri_path(value) if is_uri else value


def pictures_follow_the_cycles(binary, desktop, style):
    schema, folder, picture_keys, is_uri = DESKTOPS[desktop]
    server = PictureServer()
    first = halves(64, 48, (220, 30, 30), (30, 200, 30))
    second = halves(64, 48, (30, 30, 220), (230, 220, 40))
    sources = [server.source("Alpha", "alpha.png", first), server.source("Bravo", "bravo.png", second)]
    # A Wayland session, where the root window is no fallback: only the desktop's settings can work.
    program = Program(binary, sources, refresh=4, stretch=style == "stretch",
                      environment={"XDG_CURRENT_DESKTOP": desktop, "XDG_SESSION_TYPE": "wayland",
                                   "QT_QPA_PLATFORM": "offscreen", "GSETTINGS_BACKEND": "dconf"})
    shown = []
    try:
        for picture in (first, second):
            def keys_name_it():
                program.check_running()
                stored = {key: dconf_read(folder, key) for key in picture_keys}
                if set(stored.values()) != {gsettings_get(schema, picture_keys[0])}:
                    return None
                path = local_path(unquoted(stored[picture_keys[0]]) or "", is_uri)
                return path if read_bytes(path) == picture else None
            shown.append(wait_until(keys_name_it, START_LIMIT,
                                    "%s to name a copy of the picture in dconf (it holds %r)"
                                    % (" and ".join(picture_keys), [dconf_read(folder, key) for key in picture_keys])))
            options = dconf_read(folder, "picture-options")
            assert options == "'%s'" % OPTIONS[style], "picture-options: %s" % options
            assert gsettings_get(schema, "picture-options") == options
        assert shown[0] != shown[1], "each cycle's picture has a name of its own: %s" % shown[0]
        assert os.path.dirname(shown[1]) == program.cache(), shown[1]
        assert not os.path.exists(shown[0]), "the copy no key names is removed"
    except AssertionError:
        print(program.said())
        raise
    finally:
        output = program.end()
        server.close()
    assert "Error" not in output, "the program said:\n" + output
    print("PASS: %s, %s: %s named each cycle's picture (%s, then %s)"
          % (desktop, style, ", ".join(picture_keys), shown[0], shown[1]))


def main():
    require_programs("gsettings", "dconf")
    binary, desktop = sys.argv[1], sys.argv[2]
    schema = DESKTOPS[desktop][0]
    listed = subprocess.run(["gsettings", "list-schemas"], stdout=subprocess.PIPE, text=True).stdout.split()
    if schema not in listed:
        skip("the schema %s is not installed (scripts/deps installs it)" % schema)
    for style in ("stretch", "centre"):
        pictures_follow_the_cycles(binary, desktop, style)


if __name__ == "__main__":
    main()
