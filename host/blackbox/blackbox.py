#!/usr/bin/python3
"""Black-box test of atelier: real key and mouse events through xdotool, widgets found by their
accessible names and read through the accessibility bus. Run by run-blackbox, inside Xvfb with
a D-Bus session and the accessibility bus up. Arguments: the build folder, a scratch folder and
the display of the test's own server.

A case waits for states, never for a time: widget() for a widget on the screen, focus() for the
keyboard focus after a click, wait_text() and wait_file() for what an action changes, and
wait_for() for any other state. Each wait fails the test, naming what it waited for, after
DEADLINE seconds."""
import os
import subprocess
import sys
import time

import pyatspi

BUILD, WORK, DISPLAY = sys.argv[1], sys.argv[2], sys.argv[3]
ATELIER = os.path.join(BUILD, "bin", "atelier")
REGSERVER = os.path.join(BUILD, "bin", "regserver")
TAMRIN = os.path.join(BUILD, "lib", "libtamrin.so")
KORVEL = os.path.join(BUILD, "lib", "libkorvel.so")
# Every wait ends by this many seconds; a state that does not come within it is a failure.
DEADLINE = 30.0
# Every program started here talks to this test's own server, named by run-blackbox.
ENVIRONMENT = dict(os.environ, DISPLAY=DISPLAY)


def fail(message):
    print("blackbox: FAILED: " + message, flush=True)
    sys.exit(1)


def wait_for(probe, what, timeout=DEADLINE):
    """Polls probe until it returns a true value, and returns that value."""
    end = time.monotonic() + timeout
    while True:
        try:
            value = probe()
        except Exception:  # the tree changes under us while the application starts
            value = None
        if value:
            return value
        if time.monotonic() >= end:
            fail("timed out after %g s waiting for %s" % (timeout, what))
        time.sleep(0.02)


def application(process):
    """The accessible application of the atelier process, once it is on the accessibility bus."""
    def probe():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == process.pid:
                return app
        return None
    return wait_for(probe, "atelier (process %d) on the accessibility bus" % process.pid)


def find(node, name):
    if node is None:
        return None
    if node.name == name:
        return node
    for child in node:
        found = find(child, name)
        if found is not None:
            return found
    return None


def has_state(accessible, state):
    return accessible.getState().contains(state)


def extents(accessible):
    x, y, w, h = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (x, y, w, h) if w > 0 and h > 0 else None


def widget(app, name):
    """The widget named so, once it is on the screen."""
    found = wait_for(lambda: find(app, name), "a widget named '%s'" % name)
    wait_for(lambda: has_state(found, pyatspi.STATE_SHOWING) and extents(found),
             "'%s' to be on the screen" % name)
    return found


def text_of(accessible):
    return accessible.queryText().getText(0, -1)


def wait_text(accessible, wanted, what):
    """Waits until wanted(text of accessible) holds."""
    wait_for(lambda: wanted(text_of(accessible)), what)


def wait_file(path, wanted, what):
    def probe():
        with open(path, "rb") as f:
            return wanted(f.read())
    wait_for(probe, what)


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True, env=ENVIRONMENT)


def click(accessible):
    x, y, w, h = wait_for(lambda: extents(accessible), "'%s' to be on the screen" % accessible.name)
    xdotool("mousemove", str(x + w // 2), str(y + h // 2), "click", "1")


def focus(accessible):
    """Clicks the widget and waits until it has the keyboard focus."""
    click(accessible)
    wait_for(lambda: has_state(accessible, pyatspi.STATE_FOCUSED), "'%s' to have the focus" % accessible.name)


def key(*names):
    xdotool("key", "--delay", "20", *names)


def type_text(text):
    xdotool("type", "--delay", "20", text)


def start(*args):
    env = dict(ENVIRONMENT, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    return subprocess.Popen([ATELIER, *args], env=env)


def quit_atelier(process):
    key("ctrl+q")
    try:
        status = process.wait(timeout=DEADLINE)
    except subprocess.TimeoutExpired:
        process.kill()
        fail("atelier did not quit on Ctrl+Q")
    if status != 0:
        fail("atelier ended with status %d" % status)


def edit_and_save():
    """Typing into the code window and saving with Ctrl+S changes the file by what was typed,
    and every other byte stays as it was."""
    path = os.path.join(WORK, "Essai.cls")
    before = (b"VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1\r\nEND\r\n"
              b"Attribute VB_Name = \"Essai\"\r\nOption Explicit\r\n\r\n"
              b"Public Sub A()\r\nAttribute A.VB_Description = \"x\"\r\nEnd Sub\r\n")
    expected = before.replace(b"Option Explicit\r\n", b"' test\r\nOption Explicit\r\n")
    with open(path, "wb") as f:
        f.write(before)
    process = start(path)
    try:
        app = application(process)
        editor = widget(app, "Essai.cls")
        focus(editor)
        key("ctrl+Home")
        wait_for(lambda: editor.queryText().caretOffset == 0, "the caret at the start of the code window")
        type_text("' test")
        key("Return")
        wait_text(editor, lambda text: text.startswith("' test\nOption Explicit"), "the typed line in the code window")
        key("ctrl+s")
        wait_file(path, lambda data: data != before, "the file to be saved")
        with open(path, "rb") as f:
            after = f.read()
        if after != expected:
            fail("saved bytes differ:\n%r\nexpected\n%r" % (after, expected))
        quit_atelier(process)
    finally:
        if process.poll() is None:
            process.kill()
    print("blackbox: edit and save: ok", flush=True)


def tamrin_panel():
    """Tamrin's panel converts what is typed and its button re-indents the active code window."""
    subprocess.run([REGSERVER, KORVEL], check=True)
    subprocess.run([REGSERVER, TAMRIN], check=True)
    path = os.path.join(WORK, "Module1.bas")
    with open(path, "wb") as f:
        f.write(b"Attribute VB_Name = \"Module1\"\r\nPublic Sub A()\r\nIf x Then\r\ny = 1\r\nEnd If\r\nEnd Sub\r\n")
    process = start("--connect", "Ardemix.MaConnection", path)
    try:
        app = application(process)
        twips = widget(app, "TXTtwips")
        focus(twips)
        type_text("100")
        pixel = widget(app, "TXTpixel")
        wait_text(pixel, lambda text: text == "6,66666666666667", "TXTpixel to read 6,66666666666667")
        editor = widget(app, "Module1.bas")
        focus(editor)
        click(widget(app, "Command1"))
        want = "Public Sub A()\n\tIf x Then\n\t\ty = 1\n\tEnd If\nEnd Sub"
        wait_text(editor, lambda text: text.rstrip("\n") == want, "the code window to be re-indented")
        key("ctrl+s")
        wait_file(path, lambda data: b"\tIf x Then\r\n" in data, "the re-indented module to be saved")
        quit_atelier(process)
    finally:
        if process.poll() is None:
            process.kill()
    print("blackbox: Tamrin's panel: ok", flush=True)


edit_and_save()
if os.path.exists(TAMRIN):
    tamrin_panel()
print("blackbox: passed", flush=True)
