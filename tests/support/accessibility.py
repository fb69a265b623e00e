"""Drives a running program through the desktop's accessibility service (AT-SPI), as a screen
reader does: controls are found by their accessible names and roles, never by internal names.

Run from Debian's /usr/bin/python3 (pyatspi lives there), inside a session bus on a display; the
program must run with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1.
"""
import time

import pyatspi


class NotFound(Exception):
    pass


def wait_for(find, timeout, what):
    deadline = time.monotonic() + timeout
    while True:
        try:
            found = find()
        except Exception:  # the tree changes under us while the program builds its windows
            found = None
        if found is not None:
            return found
        if time.monotonic() > deadline:
            raise NotFound(what)
        time.sleep(0.2)


def application(name, timeout=60):
    """The running application whose accessible name is `name` (case does not count)."""
    def find():
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            if app is not None and (app.name or "").lower() == name.lower():
                return app
        return None
    return wait_for(find, timeout, "application " + name)


def descendants(root):
    pending = [root]
    while pending:
        node = pending.pop(0)
        yield node
        for index in range(node.childCount):
            child = node.getChildAtIndex(index)
            if child is not None:
                pending.append(child)


def control(root, name=None, role=None, description=None, timeout=30):
    """The first control under `root` with this accessible name, role name ("push button",
    "text", "check box", "page tab", "label", ...) and description; None matches any."""
    def find():
        for node in descendants(root):
            if name is not None and node.name != name:
                continue
            if role is not None and node.getRoleName() != role:
                continue
            if description is not None and node.description != description:
                continue
            return node
        return None
    return wait_for(find, timeout, "control %r %r %r" % (name, role, description))


def press(node):
    """Runs the control's default action (press a button, toggle a box, select a tab)."""
    action = node.queryAction()
    names = [action.getName(index).lower() for index in range(action.nActions)]
    for wanted in ("press", "toggle", "click", "switch", "select"):
        if wanted in names:
            action.doAction(names.index(wanted))
            return
    raise NotFound("no action among %s" % names)


def type_text(node, text):
    node.queryEditableText().setTextContents(text)


def text_of(node):
    try:
        text = node.queryText()
        return text.getText(0, text.characterCount)
    except NotImplementedError:
        return node.name
