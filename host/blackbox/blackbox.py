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


def caret_to_start(editor):
    """Gives the code window the focus and waits until its caret is at the start of the text."""
    focus(editor)
    key("ctrl+Home")
    wait_for(lambda: editor.queryText().caretOffset == 0, "the caret at the start of the code window")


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
        caret_to_start(editor)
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


def find_and_go_to_line():
    """Rechercher finds from the caret and wraps with a word in the status bar; Atteindre la ligne
    puts the caret at the start of the line asked for, as the status bar says."""
    path = os.path.join(WORK, "Cherche.bas")
    lines = ["x = %d" % i for i in range(1, 61)]
    lines[4] = "y = cible"
    lines[49] = "z = cible + 1"
    with open(path, "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode())
    text = "\n".join(lines)
    first, second = text.index("cible"), text.index("cible", text.index("cible") + 1)
    process = start(path)
    try:
        app = application(process)
        editor = widget(app, "Cherche.bas")
        caret_to_start(editor)
        key("ctrl+f")
        field = widget(app, "Rechercher")
        wait_for(lambda: has_state(field, pyatspi.STATE_FOCUSED), "the focus in the find field")
        type_text("cible")
        for start_offset in (first, second, first):
            key("Return")
            wait_for(lambda: editor.queryText().getSelection(0) == (start_offset, start_offset + 5),
                     "'cible' selected at %d" % start_offset)
        widget(app, "Recherche reprise au début du module")
        key("Escape")
        wait_for(lambda: has_state(editor, pyatspi.STATE_FOCUSED), "the focus back in the code window")
        key("ctrl+g")
        line = widget(app, "Ligne")
        wait_for(lambda: has_state(line, pyatspi.STATE_FOCUSED), "the focus in the line field")
        key("ctrl+a")
        type_text("40")
        key("Return")
        line_start = len("\n".join(lines[:39])) + 1
        wait_for(lambda: editor.queryText().caretOffset == line_start, "the caret at the start of line 40")
        widget(app, "Ligne 40, colonne 1")
        quit_atelier(process)
    finally:
        if process.poll() is None:
            process.kill()
    print("blackbox: find and go to line: ok", flush=True)


def register_tamrin():
    subprocess.run([REGSERVER, KORVEL], check=True)
    subprocess.run([REGSERVER, TAMRIN], check=True)


def tamrin_panel():
    """Tamrin's panel converts what is typed, shows a written value from its start, leaves the
    left zone as typed when the user moves on and copies, keeps what Enter evaluated in its
    history, and its button re-indents the active code window."""
    path = os.path.join(WORK, "Module1.bas")
    with open(path, "wb") as f:
        f.write(b"Attribute VB_Name = \"Module1\"\r\nPublic Sub A()\r\nIf x Then\r\ny = 1\r\nEnd If\r\nEnd Sub\r\n")
    process = start("--connect", "Ardemix.MaConnection", path)
    try:
        app = application(process)
        twips = widget(app, "TXTtwips")
        pixel = widget(app, "TXTpixel")
        focus(twips)
        type_text("100")
        wait_text(pixel, lambda text: text == "6,66666666666667", "TXTpixel to read 6,66666666666667")
        wait_for(lambda: pixel.queryText().caretOffset == 0, "TXTpixel to show its value from the start")

        key("ctrl+a")
        type_text("(100+50)*2")
        wait_text(pixel, lambda text: text == "20", "TXTpixel to read 20")
        key("Tab")
        wait_for(lambda: has_state(pixel, pyatspi.STATE_FOCUSED), "Tab to bring the focus to TXTpixel")
        key("ctrl+c")
        key("shift+Tab")
        # Back in the left zone, every release before it is done.
        wait_for(lambda: has_state(twips, pyatspi.STATE_FOCUSED), "Shift+Tab to bring the focus back")
        if text_of(twips) != "(100+50)*2" or text_of(pixel) != "20":
            fail("Tab and Ctrl+C changed the zones: %r, %r" % (text_of(twips), text_of(pixel)))

        key("Return")
        wait_text(pixel, lambda text: text == "300", "Enter to show 300 undivided")
        widget(app, "(100+50)*2 = 300")
        focus(pixel)
        type_text("20")
        key("Return")
        wait_text(twips, lambda text: text == "300", "TXTtwips to read 300")
        widget(app, "20*15 = 300")
        click(widget(app, "(100+50)*2 = 300"))
        wait_text(twips, lambda text: text == "(100+50)*2", "the history's entry back in TXTtwips")
        wait_text(pixel, lambda text: text == "300", "the entry evaluated again")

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


def tamrin_panel_after_a_menu():
    """A menu opened and closed before the panel is used leaves the window without focus events
    here (no window manager): entering a zone by a click still selects its text."""
    process = start("--connect", "Ardemix.MaConnection")
    try:
        app = application(process)
        twips = widget(app, "TXTtwips")
        pixel = widget(app, "TXTpixel")
        click(widget(app, "?"))
        widget(app, "À propos d'atelier")
        key("Escape")
        click(twips)
        type_text("12")
        wait_text(pixel, lambda text: text == "0,8", "TXTpixel to read 0,8")
        click(pixel)
        click(twips)
        type_text("3")
        # "123" when the click left the old text unselected.
        wait_text(pixel, lambda text: text == "0,2", "the typed 3 to replace the left zone's text")
        quit_atelier(process)
    finally:
        if process.poll() is None:
            process.kill()
    print("blackbox: Tamrin's panel after a menu: ok", flush=True)


edit_and_save()
find_and_go_to_line()
if os.path.exists(TAMRIN):
    register_tamrin()
    tamrin_panel()
    tamrin_panel_after_a_menu()
print("blackbox: passed", flush=True)
