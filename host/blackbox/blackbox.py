#!/usr/bin/python3
"""Black-box test of atelier: real key and mouse events through xdotool, widgets found by their
accessible names and read through the accessibility bus. Run by run-blackbox, inside Xvfb with
a D-Bus session and the accessibility bus up. Arguments: the build folder, a scratch folder."""
import os
import subprocess
import sys
import time

import pyatspi

BUILD, WORK = sys.argv[1], sys.argv[2]
ATELIER = os.path.join(BUILD, "bin", "atelier")
REGSERVER = os.path.join(BUILD, "bin", "regserver")
TAMRIN = os.path.join(BUILD, "lib", "libtamrin.so")
KORVEL = os.path.join(BUILD, "lib", "libkorvel.so")


def fail(message):
    print("blackbox: FAILED: " + message, flush=True)
    sys.exit(1)


def wait_for(probe, what, timeout=30.0):
    end = time.time() + timeout
    while time.time() < end:
        try:
            value = probe()
        except Exception:  # the tree changes under us while the application starts
            value = None
        if value:
            return value
        time.sleep(0.2)
    fail("timed out waiting for " + what)


def application(name):
    def probe():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name:
                return app
        return None
    return wait_for(probe, "the application '%s' on the accessibility bus" % name)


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


def widget(app, name):
    return wait_for(lambda: find(app, name), "a widget named '%s'" % name)


def text_of(accessible):
    return accessible.queryText().getText(0, -1)


def click(accessible):
    x, y, w, h = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    if w <= 0 or h <= 0:
        fail("'%s' is not on the screen" % accessible.name)
    subprocess.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "1"], check=True)
    time.sleep(0.3)


def key(*names):
    subprocess.run(["xdotool", "key", "--delay", "60", *names], check=True)
    time.sleep(0.2)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "60", text], check=True)
    time.sleep(0.3)


def start(*args):
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    return subprocess.Popen([ATELIER, *args], env=env)


def quit_atelier(process):
    key("ctrl+q")
    try:
        status = process.wait(timeout=20)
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
        app = application("atelier")
        editor = widget(app, "Essai.cls")
        click(editor)
        key("ctrl+Home")
        type_text("' test")
        key("Return")
        key("ctrl+s")
        wait_for(lambda: open(path, "rb").read() != before, "the file to be saved")
        after = open(path, "rb").read()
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
        app = application("atelier")
        twips = widget(app, "TXTtwips")
        click(twips)
        type_text("100")
        pixel = widget(app, "TXTpixel")
        wait_for(lambda: text_of(pixel) == "6,66666666666667", "TXTpixel to read 6,66666666666667")
        editor = widget(app, "Module1.bas")
        click(editor)
        click(widget(app, "Command1"))
        want = "Public Sub A()\n\tIf x Then\n\t\ty = 1\n\tEnd If\nEnd Sub"
        wait_for(lambda: text_of(editor).rstrip("\n") == want, "the code window to be re-indented")
        key("ctrl+s")
        quit_atelier(process)
    finally:
        if process.poll() is None:
            process.kill()
    print("blackbox: Tamrin's panel: ok", flush=True)


edit_and_save()
if os.path.exists(TAMRIN):
    tamrin_panel()
print("blackbox: passed", flush=True)
