#!/usr/bin/env python3
"""The browser build played in headless Chromium as on a phone: touches, tilt and keys, the title
before the late files and the buttons that wait for them, a late download tried again, a real
tab switch, the back gesture (in the pause, on the title and on the page's own screens), stored
progress through reloads, broken and missing storage, two tabs and a new page in the same tab,
the software renderer at a high pixel ratio, landscape and a turn mid-level, files that fail to
load, offline play after a first visit, addresses below the root, a failed and a good update,
the installability check online and offline, persistence asked for, the page's own screens, and
a session recorded in the browser that the desktop build replays to the same final state. Reads
the game's state through the page's Module.coopdash.dump() and writes a screenshot of each step.

    tests/web/web_test.py [--site build/web/site] [--shots build/web/shots] [--only NAME]
                          [--coopdash build/release/coopdash]

Every check gets a server of its own on a new port, so a new origin: no storage, worker or
cache of one check is seen by another. Exit status 0 when every check passed, 1 when one
failed (with what it saw), 2 when the site or the browser is missing.
"""

import argparse
import http.server
import json
import os
import pathlib
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(ROOT / "tools" / "web"))
from devtools import Browser, DevToolsError  # noqa: E402
import serve  # noqa: E402

PHONE = {"width": 360, "height": 740, "deviceScaleFactor": 2, "mobile": True,
         "screenOrientation": {"type": "portraitPrimary", "angle": 0}}
STANDARD_GRAVITY = 9.80665
SETTINGS = "/persistent/settings.json"


class CheckFailed(Exception):
    pass


# --- the server ---------------------------------------------------------------------------------

class Counted:
    """A connection's writer that counts the bytes sent through it into its server."""

    def __init__(self, writer, server):
        self.writer = writer
        self.server = server

    def write(self, data):
        with self.server.lock:
            self.server.sent += len(data)
        return self.writer.write(data)

    def __getattr__(self, name):
        return getattr(self.writer, name)


class FaultyHandler(serve.SiteHandler):
    """The site's own server, with faults a test asks for: a file missing, cut short, its
    connection dropped, or held ("hold": nothing sent; ("hold", N): its first N bytes sent)
    until the test releases it (Site.release; held files are sent as they are, not as a
    compressed copy, so N counts the file's own bytes). Counts every byte it sends
    (server.sent), the requests for each file (server.requests) and the times each was sent
    whole (server.sent_whole: its 200 answers)."""

    def setup(self):
        super().setup()
        self.wfile = Counted(self.wfile, self.server)

    def send_head(self):
        name = self.path.split("?", 1)[0].rsplit("/", 1)[-1]
        with self.server.lock:
            self.server.requests[name] = self.server.requests.get(name, 0) + 1
        for pattern, fault in self.server.faults.items():
            if re.search(pattern, name):
                if fault == "hold" or isinstance(fault, tuple) and fault[0] == "hold":
                    self.send_held(0 if fault == "hold" else fault[1])
                    return None
                if fault == "missing":
                    self.send_error(404)
                    return None
                if fault == "drop":
                    self.close_connection = True
                    self.wfile.write(b"")
                    self.connection.shutdown(2)
                    return None
                if fault == "truncate":
                    data = pathlib.Path(self.translate_path(self.path)).read_bytes()
                    self.send_response(200)
                    self.send_header("Content-Type", self.guess_type(self.translate_path(self.path)))
                    self.send_header("Content-Length", str(len(data) // 2))
                    self.end_headers()
                    self.wfile.write(data[:len(data) // 2])
                    return None
        return super().send_head()

    def send_response(self, code, message=None):
        if code == 200:
            name = self.path.split("?", 1)[0].rsplit("/", 1)[-1]
            with self.server.lock:
                self.server.sent_whole[name] = self.server.sent_whole.get(name, 0) + 1
        super().send_response(code, message)

    def send_held(self, before):
        data = pathlib.Path(self.translate_path(self.path)).read_bytes()
        if before == 0:
            self.server.released.wait(HELD_AT_MOST)
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(self.translate_path(self.path)))
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data[:before])
        self.server.released.wait(HELD_AT_MOST)
        self.wfile.write(data[before:])

    def translate_path(self, path):
        # The folder may change under a running server (a new build).
        relative = path.split("?", 1)[0].lstrip("/")
        return str(pathlib.Path(self.server.folder) / (relative or "index.html"))


class QuietServer(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A page that goes away mid-download (a closed tab, a failed load) is no error here.
        if not isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            super().handle_error(request, client_address)


# A held file is sent after this many seconds whatever the test does.
HELD_AT_MOST = 120


class Site:
    def __init__(self, folder, port=0):
        self.server = QuietServer(("127.0.0.1", port), FaultyHandler)
        self.server.folder = folder
        self.server.faults = {}
        self.server.quiet = True
        self.server.sent = 0
        self.server.requests = {}
        self.server.sent_whole = {}
        self.server.released = threading.Event()
        self.server.lock = threading.Lock()
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.url = f"http://127.0.0.1:{self.server.server_port}/"

    def release(self):
        """Sends the rest of every held file."""
        self.server.released.set()

    def close(self):
        self.release()
        self.server.shutdown()
        self.server.server_close()


# --- a phone ------------------------------------------------------------------------------------

def nodes(tree):
    found = [tree]
    for child in tree.get("children", []):
        found += nodes(child)
    return found


def first(state, class_name):
    if not state or not state.get("tree"):
        return None
    return next((n for n in nodes(state["tree"]) if n["class"] == class_name), None)


class Phone:
    """One tab of the browser on a phone-sized screen, with touch and an accelerometer."""

    def __init__(self, world, name, metrics=None, before_load=None):
        self.world = world
        self.name = name
        self.tab = world.browser.new_tab()
        self.metrics = dict(metrics or PHONE)
        self.tab.send("Page.enable")
        self.tab.send("Runtime.enable")
        self.tab.send("Emulation.setDeviceMetricsOverride", **self.metrics)
        self.tab.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        # Before the page loads, so that it sees an accelerometer from the start.
        self.tab.send("Emulation.setSensorOverrideEnabled", enabled=True, type="accelerometer")
        if before_load:
            self.tab.send("Page.addScriptToEvaluateOnNewDocument", source=before_load)
        self.tilt(0)

    def open(self, url=None):
        self.tab.send("Page.navigate", url=url or self.world.site.url)

    def reload(self):
        """Reloads the page and returns once the old one is gone."""
        self.evaluate("window.coopdashOldPage = true")
        self.tab.events.clear()
        self.tab.send("Page.reload")
        self.wait_for("the page reloaded", lambda gone: gone, timeout=30,
                      read=lambda: self.evaluate("window.coopdashOldPage !== true"))

    def evaluate(self, expression):
        return self.tab.evaluate(expression)

    def back(self):
        """What Android's back gesture does to a page. Run after the call returns, since the
        step may leave the page under it."""
        self.evaluate("setTimeout(() => history.back(), 0)")

    def dump(self):
        return self.evaluate("window.Module && Module.coopdash && Module.coopdash.dump ?"
                             " Module.coopdash.dump() : null")

    def page(self):
        return self.evaluate("window.coopdashPage || null")

    def wait_for(self, what, predicate, timeout=20, read=None):
        """The first reading (the state, or read()) for which predicate holds; fails with the
        last one seen."""
        read = read or self.dump
        deadline = time.monotonic() + timeout
        seen = None
        while time.monotonic() < deadline:
            try:
                seen = read()
            except DevToolsError:
                seen = None  # the page is still loading its script
            if seen is not None and predicate(seen):
                return seen
            time.sleep(0.1)
        if isinstance(seen, dict) and "scenes" in seen:
            seen = f"scenes {seen['scenes']}, running {seen['running']}, " \
                f"settings {seen['settings']}"
        raise CheckFailed(f"{what}: not within {timeout} s (last seen: {seen}; "
                          f"page said: {self.console()})")

    def wait_for_scene(self, scene, timeout=20):
        return self.wait_for(f"the {scene}", lambda s: s["scenes"] == [scene] and
                             not s["transition"], timeout)

    def start(self, timeout=60):
        self.open()
        return self.wait_for_scene("WelcomeScene", timeout)

    def to_page(self, state, x, y):
        # The game letterboxes its visible area into the page, centred.
        (ox, oy), (w, h) = state["visibleOrigin"], state["visibleSize"]
        page_w, page_h = self.metrics["width"], self.metrics["height"]
        scale = min(page_w / w, page_h / h)
        left, top = (page_w - w * scale) / 2, (page_h - h * scale) / 2
        return left + (x - ox) * scale, top + (h - (y - oy)) * scale

    def tap(self, state, x, y):
        """A finger down and up at (x, y), points of the scene as the game places things."""
        css_x, css_y = self.to_page(state, x, y)
        point = [{"x": css_x, "y": css_y}]
        self.tab.send("Input.dispatchTouchEvent", type="touchStart", touchPoints=point)
        self.tab.send("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def click(self, state, x, y):
        css_x, css_y = self.to_page(state, x, y)
        for kind in ("mousePressed", "mouseReleased"):
            self.tab.send("Input.dispatchMouseEvent", type=kind, x=css_x, y=css_y,
                          button="left", clickCount=1)

    def key(self, name):
        codes = {"Escape": 27}
        for kind in ("rawKeyDown", "keyUp"):
            self.tab.send("Input.dispatchKeyEvent", type=kind, key=name, code=name,
                          windowsVirtualKeyCode=codes[name])

    def tilt(self, g, angle=0):
        """The phone tilted so that gravity pulls g along the screen's x axis, with the screen
        turned angle degrees counter-clockwise from the device's upright."""
        # The accelerometer reads the opposite of gravity in the device's frame: tilted right,
        # the screen's x axis points up-hill.
        along = -g * STANDARD_GRAVITY
        if angle == 0:
            x, y = along, 0.0
        elif angle == 90:
            x, y = 0.0, -along
        elif angle == 270:
            x, y = 0.0, along
        else:
            x, y = -along, 0.0
        self.tab.send("Emulation.setSensorOverrideReadings", type="accelerometer",
                      reading={"xyz": {"x": x, "y": y, "z": STANDARD_GRAVITY}})

    def turn(self, width, height, orientation, angle):
        self.metrics.update(width=width, height=height,
                            screenOrientation={"type": orientation, "angle": angle})
        self.tab.send("Emulation.setDeviceMetricsOverride", **self.metrics)

    def screenshot(self, name):
        self.world.step += 1
        path = os.path.join(self.world.shots, f"{self.world.step:02d}-{self.name}-{name}.png")
        return self.tab.screenshot(path)

    def warnings(self, about):
        """The game's warnings about one thing ("settings")."""
        return [line for line in self.lines() if f"warning: {about}:" in line]

    def lines(self):
        found = []
        for event in self.tab.events:
            if event["method"] == "Runtime.consoleAPICalled":
                found.append(" ".join(str(a.get("value", a.get("description", "")))
                                      for a in event["params"]["args"]))
            elif event["method"] == "Runtime.exceptionThrown":
                found.append(event["params"]["exceptionDetails"].get("text", "exception"))
        return found

    def console(self):
        return "; ".join(self.lines()[-6:]) or "nothing"

    def close(self):
        self.tab.close()


def centre(state):
    (ox, oy), (w, h) = state["visibleOrigin"], state["visibleSize"]
    return ox + w / 2, oy + h / 2


START = (0, 50)  # from the screen's centre
LEVEL_1 = (-80, 120)  # level 1's key, the only one unlocked at first


def tap_from_centre(phone, state, offset):
    cx, cy = centre(state)
    phone.tap(state, cx + offset[0], cy + offset[1])


def tap_start(phone, state):
    tap_from_centre(phone, state, START)
    return phone.wait_for_scene("LevelSelectScene")


def tap_level_1(phone, state):
    tap_from_centre(phone, state, LEVEL_1)
    return phone.wait_for_scene("GameScene")


def chicken_speed(state):
    chicken = first(state, "Chicken")
    if chicken is None or "body" not in chicken:
        raise CheckFailed("the level shows no chicken with a body")
    return chicken["body"]["velocity"][0]


def steers_both_ways(phone, angle=0):
    for g, sign, side in ((0.5, 1, "right"), (-0.5, -1, "left")):
        phone.tilt(g, angle)
        phone.wait_for(f"the chicken running {side} on a tilt to the {side} (screen turned "
                       f"{angle}°)", lambda s: chicken_speed(s) * sign > 20, timeout=5)
    phone.tilt(0, angle)


def audio_state(phone):
    return phone.evaluate("Module.SDL2 && Module.SDL2.audioContext ?"
                          " Module.SDL2.audioContext.state : 'none'")


def stored_files(phone):
    """What the browser's storage holds for the game: {path: text}, read from IndexedDB."""
    return phone.evaluate("""new Promise((done, fail) => {
        const open = indexedDB.open('/persistent', 21);
        open.onupgradeneeded = () => open.result.createObjectStore('FILE_DATA');
        open.onerror = () => fail(String(open.error));
        open.onsuccess = () => {
            const found = {};
            const db = open.result;
            const cursor = db.transaction('FILE_DATA').objectStore('FILE_DATA').openCursor();
            cursor.onsuccess = () => {
                const at = cursor.result;
                if (!at) { db.close(); done(found); return; }
                found[at.key] = at.value.contents ?
                    new TextDecoder().decode(at.value.contents.slice(0, 200)) : null;
                at.continue();
            };
        };
    })""")


def store_file(phone, text):
    """Puts a settings file into the browser's storage as the game keeps it."""
    phone.evaluate("""new Promise((done, fail) => {
        const open = indexedDB.open('/persistent', 21);
        open.onupgradeneeded = () => {
            open.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp');
        };
        open.onerror = () => fail(String(open.error));
        open.onsuccess = () => {
            const db = open.result;
            const put = db.transaction('FILE_DATA', 'readwrite');
            put.objectStore('FILE_DATA').put({timestamp: new Date(), mode: 33206,
                contents: new TextEncoder().encode(%s)}, '%s');
            put.oncomplete = () => { db.close(); done(true); };
            put.onerror = () => fail(String(put.error));
        };
    })""" % (json.dumps(text), SETTINGS))


def png_pixels(data):
    """(width, height, rows of RGB(A) bytes) of an 8-bit RGB or RGBA PNG."""
    width, height, depth, kind = struct.unpack(">IIBB", data[16:26])
    if depth != 8 or kind not in (2, 6):
        raise CheckFailed(f"a screenshot PNG of depth {depth}, colour type {kind}")
    channels = 3 if kind == 2 else 4
    at, packed = 8, b""
    while at < len(data):
        size, name = struct.unpack(">I4s", data[at:at + 8])
        if name == b"IDAT":
            packed += data[at + 8:at + 8 + size]
        at += 12 + size
    raw = zlib.decompress(packed)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind_of, row = line[0], bytearray(line[1:])
        for i in range(stride):
            left = row[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind_of == 1:
                row[i] = (row[i] + left) & 255
            elif kind_of == 2:
                row[i] = (row[i] + up) & 255
            elif kind_of == 3:
                row[i] = (row[i] + (left + up) // 2) & 255
            elif kind_of == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                row[i] = (row[i] + (left if pa <= pb and pa <= pc else up if pb <= pc
                                    else corner)) & 255
        rows.append(bytes(row))
        previous = row
    return width, height, channels, rows


# --- the checks ---------------------------------------------------------------------------------

def plays_with_touch_tilt_and_sound(world):
    phone = world.phone("play")
    state = phone.start()
    phone.screenshot("welcome")
    if phone.evaluate("Module.coopdash.storage.loaded") is not True:
        raise CheckFailed("the browser's storage did not load")
    if audio_state(phone) == "running":
        raise CheckFailed("the sound runs before any touch, which browsers do not allow")
    state = tap_start(phone, state)
    phone.wait_for("the sound running after the first touch", lambda s: s == "running",
                   timeout=5, read=lambda: audio_state(phone))
    phone.wait_for("full screen after the first touch", lambda full: full, timeout=5,
                   read=lambda: phone.evaluate("!!document.fullscreenElement"))
    state = tap_level_1(phone, state)
    if state["settings"].get("levelSelect") != 1 or first(state, "GameLayer1") is None:
        raise CheckFailed(f"choosing level 1 stored {state['settings']}")
    phone.wait_for("the screen kept awake in play", lambda p: p.get("wakeLock"),
                   timeout=5, read=phone.page)
    phone.screenshot("level-1")
    for _ in range(3):
        phone.tap(state, *centre(state))  # flaps, each with its sound
    state = phone.wait_for("the flaps' sounds", lambda s: "sounds/whenFly.wav" in s["sounds"],
                           timeout=5)
    unread = [line for line in phone.lines() if "cannot load sound" in line]
    if unread:
        raise CheckFailed(f"the packed sounds do not load: {unread}")
    steers_both_ways(phone)
    phone.key("Escape")  # pause
    phone.wait_for("the screen let go in the pause", lambda p: not p.get("wakeLock"),
                   timeout=5, read=phone.page)
    phone.close()


def a_tab_switch_pauses(world):
    phone = world.phone("tabs")
    state = tap_level_1(phone, tap_start(phone, phone.start()))
    phone.wait_for("the sound running", lambda s: s == "running", timeout=5,
                   read=lambda: audio_state(phone))
    other = world.browser.new_tab("about:blank")
    other.activate()
    state = phone.wait_for("the game stopped in the background", lambda s: not s["running"])
    if phone.evaluate("document.visibilityState") != "hidden":
        raise CheckFailed("the game's tab is not hidden behind the other tab")
    time.sleep(0.5)
    if phone.dump()["frame"] != state["frame"]:
        raise CheckFailed("frames ran while the tab was hidden")
    if audio_state(phone) != "suspended":
        raise CheckFailed(f"the sound is {audio_state(phone)} in a hidden tab")
    if phone.page().get("wakeLock") or phone.page().get("wakeLockWanted"):
        raise CheckFailed("the screen is kept awake for a hidden tab")
    phone.tab.activate()
    other.close()
    state = phone.wait_for("the game running again", lambda s: s["running"])
    # Back to a level in play: the pause scene over it, as the pause button opens it.
    state = phone.wait_for("the pause scene on coming back",
                           lambda s: s["scenes"] == ["GameScene", "Scene"], timeout=5)
    phone.wait_for("frames after coming back", lambda s: s["frame"] > state["frame"])
    phone.wait_for("the sound running again", lambda s: s == "running", timeout=5,
                   read=lambda: audio_state(phone))
    phone.close()


def left_the_page(phone, what):
    """Waits until the tab shows the page before the game's (the tab's blank first page)."""
    phone.wait_for(what, lambda url: url == "about:blank", timeout=10,
                   read=lambda: phone.evaluate("location.href"))


def the_back_gesture_is_the_back_key(world):
    phone = world.phone("back")
    tap_start(phone, phone.start())
    url = phone.evaluate("location.href")
    phone.back()
    phone.wait_for_scene("WelcomeScene")
    if phone.evaluate("location.href") != url:
        raise CheckFailed("the back gesture left the page")
    state = tap_start(phone, phone.dump())
    phone.back()
    state = phone.wait_for_scene("WelcomeScene")
    phone.key("Escape")  # on the title the back key ends the game
    phone.wait_for("the game ended", lambda s: s["ended"])
    said = phone.evaluate("document.getElementById('cover-text').textContent")
    if "ended" not in said:
        raise CheckFailed(f"the page does not say that the game has ended: {said!r}")
    phone.screenshot("ended")
    phone.back()  # on the page's own screen one step back leaves
    left_the_page(phone, "one back leaving the ended game's page")
    phone.close()

    # In the pause back continues; on the title one back ends the game and leaves the page.
    phone = world.phone("back-pause")
    state = tap_level_1(phone, tap_start(phone, phone.start()))
    phone.key("Escape")
    phone.wait_for("the pause scene", lambda s: s["scenes"] == ["GameScene", "Scene"])
    phone.back()
    phone.wait_for("the level going on after back in the pause",
                   lambda s: s["scenes"] == ["GameScene"] and s["running"], timeout=10)
    phone.back()  # in a level the back key pauses
    phone.wait_for("the pause scene after back in the level",
                   lambda s: s["scenes"] == ["GameScene", "Scene"])
    phone.close()

    phone = world.phone("back-title")
    phone.start()
    phone.back()
    left_the_page(phone, "one back on the title leaving the page")
    phone.close()


def a_reload_keeps_progress(world):
    phone = world.phone("reload")
    tap_level_1(phone, tap_start(phone, phone.start()))
    phone.wait_for("the settings saved", lambda f: '"levelSelect": 1' in (f.get(SETTINGS) or ""),
                   timeout=5, read=lambda: stored_files(phone))
    phone.reload()
    state = phone.wait_for_scene("WelcomeScene", timeout=60)
    if state["settings"].get("levelSelect") != 1:
        raise CheckFailed(f"after a reload the settings are {state['settings']}")
    phone.close()


BROKEN_FILES = [
    ("empty", "", "is not valid JSON"),
    ("invalid", '{"levelSelect": 3, "isLevel2Lock": fa', "is not valid JSON"),
    ("huge", '{"pad": "' + "x" * (1100 * 1024) + '"}', "is larger than"),
    ("an array", "[1, 2, 3]", "holds a JSON array"),
]


def broken_stored_settings_are_set_aside(world):
    phone = world.phone("broken")
    phone.start()
    for name, text, problem in BROKEN_FILES:
        store_file(phone, text)
        phone.reload()
        state = phone.wait_for_scene("WelcomeScene", timeout=60)
        said = phone.warnings("settings")
        if len(said) != 1 or problem not in said[0] or "moved it to" not in said[0]:
            raise CheckFailed(f"a stored settings file that is {name}: the page said {said}, "
                              f"not one warning that it {problem} and was moved aside")
        if state["settings"] != {}:
            raise CheckFailed(f"a stored settings file that is {name}: the game started on "
                              f"{state['settings']}, not the defaults")
        files = phone.wait_for("the broken file kept aside in the storage",
                               lambda f: SETTINGS not in f and
                               any(".corrupt-" in p for p in f), timeout=5,
                               read=lambda: stored_files(phone))
        for path in [p for p in files if ".corrupt-" in p]:
            phone.evaluate(f"""new Promise(done => {{
                const open = indexedDB.open('/persistent', 21);
                open.onsuccess = () => {{
                    const t = open.result.transaction('FILE_DATA', 'readwrite');
                    t.objectStore('FILE_DATA').delete({json.dumps(path)});
                    t.oncomplete = () => {{ open.result.close(); done(true); }};
                }};
            }})""")
    state = tap_start(phone, phone.dump())
    phone.close()


NO_STORAGE = "Object.defineProperty(window, 'indexedDB', {value: undefined});"
SILENT_STORAGE = """(() => {
    const never = () => ({});
    Object.defineProperty(IDBFactory.prototype, 'open', {value: never});
})();"""


def the_game_plays_without_storage(world):
    for name, script, wait in (("none", NO_STORAGE, 10), ("silent", SILENT_STORAGE, 15)):
        phone = world.phone(f"storage-{name}", before_load=script)
        state = phone.start(timeout=wait + 30)
        page = phone.wait_for("the page saying progress is not kept",
                              lambda p: p.get("storageLost"), timeout=5, read=phone.page)
        lost = [text for text in page["said"] if "progress" in text]
        if len(lost) != 1 or "cannot be saved" not in lost[0]:
            raise CheckFailed(f"storage {name}: the page said {page['said']}")
        state = tap_level_1(phone, tap_start(phone, state))
        if state["settings"].get("levelSelect") != 1:
            raise CheckFailed(f"storage {name}: the game does not play on: {state['settings']}")
        phone.screenshot("no-storage")
        phone.close()


def storage_lost_mid_game_comes_back(world):
    phone = world.phone("storage-lost")
    state = tap_start(phone, phone.start())
    origin = world.site.url.rstrip("/")
    # Wiped under the page (the player cleared the site's data): the next save writes it all.
    phone.tab.send("Storage.clearDataForOrigin", origin=origin, storageTypes="indexeddb")
    state = tap_level_1(phone, state)
    phone.wait_for("the progress saved again after the storage was wiped",
                   lambda f: '"levelSelect": 1' in (f.get(SETTINGS) or ""), timeout=10,
                   read=lambda: stored_files(phone))
    if phone.page().get("storageLost"):
        raise CheckFailed("the page says progress is lost though the save went through")
    # Refused (no room left): the page says so once; saving resumes when there is room again.
    phone.evaluate("""(() => {
        const transaction = IDBDatabase.prototype.transaction;
        window.coopdashRoomAgain = () => { IDBDatabase.prototype.transaction = transaction; };
        IDBDatabase.prototype.transaction = function(names, mode) {
            if (mode === 'readwrite') {
                throw new DOMException('no room left', 'QuotaExceededError');
            }
            return transaction.call(this, names, mode);
        };
    })()""")
    phone.key("Escape")
    state = phone.wait_for("the pause scene", lambda s: "GamePause" in json.dumps(s["scenes"])
                           or len(s["scenes"]) == 2)
    slider = first(state, "Slider")
    if slider is None:
        raise CheckFailed("the pause scene shows no slider to change a setting with")
    x, y = slider["pos"]
    # The feather slider's left end: the sensitivity becomes 40.
    phone.tap(state, x - slider["size"][0] / 2 + 2, y)
    page = phone.wait_for("the page saying progress is not kept", lambda p: p.get("storageLost"),
                          timeout=10, read=phone.page)
    phone.evaluate("coopdashRoomAgain()")
    phone.wait_for("saving resumed", lambda p: not p.get("storageLost"), timeout=15, read=phone.page)
    files = stored_files(phone)
    if '"response"' not in (files.get(SETTINGS) or ""):
        raise CheckFailed(f"the change made while storage was refused was not saved: {files}")
    said = [text for text in phone.page()["said"] if "progress" in text]
    if len(said) != 1:
        raise CheckFailed(f"the page said it {len(said)} times: {said}")
    phone.close()


def two_tabs_lose_no_progress(world):
    one = world.phone("tab-1")
    state = tap_start(one, one.start())
    two = world.phone("tab-2")
    two.open()
    two.wait_for("the second tab saying the game is open elsewhere",
                 lambda p: p["stage"] == "waiting", read=two.page)
    two.screenshot("elsewhere")
    one.tab.activate()
    tap_level_1(one, state)  # progress made in the first tab just before the second takes over
    two.tab.activate()
    two.evaluate("document.getElementById('cover-button').click()")
    one.wait_for("the first tab giving up", lambda p: p["stage"] == "elsewhere", read=one.page)
    frame = one.dump()["frame"]
    state = two.wait_for_scene("WelcomeScene", timeout=60)
    if state["settings"].get("levelSelect") != 1:
        raise CheckFailed(f"the second tab lost the first tab's progress: {state['settings']}")
    time.sleep(0.5)
    if one.dump()["frame"] != frame:
        raise CheckFailed("the first tab plays on after the second took over")
    one.screenshot("given-up")
    # One press of Play here takes the game back, with no second question.
    one.tab.activate()
    one.evaluate("window.coopdashOldPage = true;"
                 "setTimeout(() => document.getElementById('cover-button').click(), 0)")
    one.wait_for("the first tab's new page", lambda new: new, timeout=30,
                 read=lambda: one.evaluate("window.coopdashOldPage !== true"))
    one.wait_for_scene("WelcomeScene", timeout=60)
    if "already open" in " ".join(one.page()["said"]):
        raise CheckFailed(f"taking the game back asked again: {one.page()['said']}")
    two.wait_for("the second tab giving up", lambda p: p["stage"] == "elsewhere", read=two.page)
    # On the waiting screen the back gesture leaves the page.
    three = world.phone("tab-3")
    three.open()
    three.wait_for("a third tab waiting", lambda p: p["stage"] == "waiting", read=three.page)
    three.back()
    left_the_page(three, "back leaving the waiting screen")
    three.close()
    one.close()
    two.close()


def a_new_page_in_the_same_tab_plays_at_once(world):
    phone = world.phone("same-tab")
    tap_level_1(phone, tap_start(phone, phone.start()))
    # A relaunch from the home screen, a reload by address, then after a back gesture.
    for address in ("index.html?from=homescreen", "", "back"):
        phone.evaluate("window.coopdashOldPage = true")
        if address == "back":
            phone.back()  # the level pauses; the page stays
            phone.wait_for("the pause after a back gesture",
                           lambda s: s["scenes"] == ["GameScene", "Scene"])
            phone.open(world.site.url)
        else:
            phone.open(world.site.url + address)
        phone.wait_for("the new page", lambda new: new, timeout=30,
                       read=lambda: phone.evaluate("window.coopdashOldPage !== true"))
        state = phone.wait_for_scene("WelcomeScene", timeout=60)
        said = phone.page()["said"]
        if said:
            raise CheckFailed(f"a new page in the same tab ({address or '/'}) said {said}")
        tap_level_1(phone, tap_start(phone, state))
    phone.close()


NO_WEBGL = """(() => {
    const get = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function(kind, ...rest) {
        return /webgl/.test(kind) ? null : get.call(this, kind, ...rest);
    };
})();"""


def no_webgl_at_ratio_3_fills_the_screen(world):
    metrics = dict(PHONE, deviceScaleFactor=3, width=412, height=915)
    phone = world.phone("software", metrics=metrics, before_load=NO_WEBGL)
    state = phone.start()
    if not any("drawing in software" in line for line in phone.lines()):
        raise CheckFailed(f"the game did not fall back to the software renderer: "
                          f"{phone.console()}")
    time.sleep(1.2)  # the welcome scene's fade-in
    width, height, channels, rows = png_pixels(phone.screenshot("software"))
    # Near each corner of the screen the game's picture, not the black of an empty canvas.
    for fx, fy in ((0.05, 0.05), (0.95, 0.05), (0.05, 0.95), (0.95, 0.95), (0.5, 0.5)):
        x, y = int(width * fx), int(height * fy)
        pixel = rows[y][x * channels:x * channels + 3]
        if max(pixel) < 16:
            raise CheckFailed(f"no picture at {fx:.0%}, {fy:.0%} of the screen ({x}, {y}): "
                              f"the software renderer does not fill it")
    tap_level_1(phone, tap_start(phone, state))  # the taps land on what is drawn
    phone.close()


TABLET = {"width": 1024, "height": 768, "deviceScaleFactor": 2, "mobile": True,
          "screenOrientation": {"type": "landscapePrimary", "angle": 90}}


def landscape_and_a_turn_mid_level(world):
    tablet = world.phone("tablet", metrics=TABLET)
    state = tap_level_1(tablet, tap_start(tablet, tablet.start()))
    tablet.screenshot("landscape")
    steers_both_ways(tablet, angle=90)
    tablet.close()

    phone = world.phone("turn")
    state = tap_level_1(phone, tap_start(phone, phone.start()))
    size = state["visibleSize"]
    phone.turn(740, 360, "landscapePrimary", 90)
    phone.wait_for("the turn-upright screen", lambda shown: shown, timeout=5,
                   read=lambda: phone.evaluate("!document.getElementById('turn').hidden"))
    state = phone.wait_for("the level waiting while the phone is sideways",
                           lambda s: not s["running"])
    phone.screenshot("turned")
    phone.turn(360, 740, "portraitPrimary", 0)
    state = phone.wait_for("the level going on upright", lambda s: s["running"])
    if state["visibleSize"] != size:
        raise CheckFailed(f"the game's screen changed from {size} to {state['visibleSize']}")
    if phone.evaluate("document.getElementById('turn').hidden") is not True:
        raise CheckFailed("the turn-upright screen stays up with the phone upright")
    phone.close()

    # Opened sideways: the game waits, laid out for the phone upright.
    sideways = dict(PHONE, width=740, height=360,
                    screenOrientation={"type": "landscapePrimary", "angle": 90})
    phone = world.phone("sideways", metrics=sideways)
    phone.open()
    phone.wait_for("the turn-upright screen at the start", lambda shown: shown, timeout=30,
                   read=lambda: phone.evaluate("!!window.Module && !!Module.coopdash &&"
                                               " !document.getElementById('turn').hidden"))
    phone.turn(360, 740, "portraitPrimary", 0)
    state = phone.wait_for_scene("WelcomeScene")
    if state["visibleSize"] != size:
        raise CheckFailed(f"opened sideways, the game's screen is {state['visibleSize']}, "
                          f"not the upright phone's {size}")
    phone.wait_for("frames upright", lambda s: s["running"] and s["frame"] > 0)
    phone.close()


def failed_files_say_what_happened(world):
    cases = [
        ("a missing data file", {r"^coopdash\.\w+\.data$": "missing"}, None, "missing"),
        ("a page cut short", {r"^(index\.html)?$": "truncate"}, None, "incomplete"),
        ("a truncated data file", {r"^coopdash\.\w+\.data$": "truncate"}, None, "incomplete"),
        ("a dropped connection", {r"\.wasm$": "drop"}, None, "connection"),
        ("no WebAssembly", {}, "delete window.WebAssembly;", "WebAssembly"),
    ]
    for name, faults, script, words in cases:
        site = Site(world.folder)  # an origin of its own: nothing kept from the case before
        site.server.faults = faults
        phone = world.phone("fail", before_load=script)
        phone.open(site.url)
        page = phone.wait_for(f"a message for {name}", lambda p: p["stage"] == "failed",
                              timeout=20, read=phone.page)
        said = page["said"][-1]
        if words not in said:
            raise CheckFailed(f"{name}: the page said {said!r}")
        phone.screenshot(name.replace(" ", "-"))
        phone.back()
        left_the_page(phone, f"back leaving the page that says {name}")
        phone.close()
        site.close()


def site_build(world):
    """The site's COOPDASH_BUILD, as index.html gives it to the page."""
    index = pathlib.Path(world.folder, "index.html").read_text()
    return json.loads(re.search(r"var COOPDASH_BUILD = (.*?);</script>", index).group(1))


def hold_late_files(world, before=0):
    """Holds the late files' stream on the server, from its first byte or after `before` bytes;
    returns its name."""
    name = site_build(world)["late"]["name"]
    world.site.server.faults = {"^" + re.escape(name) + "$": "hold" if before == 0 else
                                ("hold", before)}
    return name


ASSET = re.compile(r"\b(image|sounds|fonts)/[\w.-]+\.(png|wav|fnt)")


def asset_warnings(phone):
    return [line for line in phone.lines() if "warning" in line and ASSET.search(line)]


def plays_with_its_files(phone, state, what):
    """A level in play flaps with its sound, and the game has warned of no missing file."""
    phone.tap(state, *centre(state))
    phone.wait_for(f"{what} playing with its sounds",
                   lambda s: s["frame"] > state["frame"] + 30 and
                   "sounds/whenFly.wav" in s["sounds"], timeout=10)
    if asset_warnings(phone):
        raise CheckFailed(f"{what}: the game warned about its files: {asset_warnings(phone)}")


def waits_with_a_bar(phone, state, offset, scene, what):
    """Taps what waits for the late files: a bar shows on it and the scene stays."""
    tap_from_centre(phone, state, offset)
    state = phone.wait_for(f"a progress bar on {what}",
                           lambda s: first(s, "ProgressBar") is not None, timeout=5)
    # Twenty frames on, a scene change would have begun.
    shown = state["frame"]
    state = phone.wait_for("frames with the bar", lambda s: s["frame"] > shown + 20)
    if state["scenes"] != [scene] or state["transition"]:
        raise CheckFailed(f"{what} did not wait for the late files: scenes {state['scenes']}")
    return state


def the_title_comes_before_the_late_files(world):
    name = hold_late_files(world)
    phone = world.phone("late-held")
    state = phone.start()
    phone.screenshot("title-late-held")
    if asset_warnings(phone):
        raise CheckFailed(f"the title warns about its files: {asset_warnings(phone)}")
    waits_with_a_bar(phone, state, START, "WelcomeScene", "START")
    phone.screenshot("start-waiting")
    # The offline copy waits for the late files, so that it takes them from the browser's cache.
    if phone.evaluate("navigator.serviceWorker.getRegistration().then(r => !!r)"):
        raise CheckFailed("the offline worker was registered before the late files were in")
    world.site.release()
    phone.wait_for_scene("LevelSelectScene")
    # Fetched after the title's first frame, from which the title takes touches, and once.
    page = phone.wait_for("the late files in", lambda p: p.get("lateIn"), read=phone.page)
    fetched = phone.evaluate(f"performance.getEntriesByName(new URL({json.dumps(name)}, "
                             "location.href).href).map(e => e.startTime)")
    if len(fetched) != 1 or fetched[0] < page["firstFrameAt"]:
        raise CheckFailed(f"the late files were fetched at {fetched} ms, the title's first "
                          f"frame was at {page['firstFrameAt']:.0f} ms")
    worker_in_control(phone)
    if world.site.server.requests.get(name) != 1:
        raise CheckFailed(f"the late files were sent {world.site.server.requests.get(name)} "
                          "times in a first visit")
    if asset_warnings(phone):
        raise CheckFailed(f"the game warned about its files: {asset_warnings(phone)}")
    phone.close()


def a_levels_key_waits_for_its_files(world):
    hold_late_files(world, before=site_build(world)["late"]["parts"][0])
    phone = world.phone("late-part-1")
    state = tap_start(phone, phone.start())  # the menus' files are in
    waits_with_a_bar(phone, state, LEVEL_1, "LevelSelectScene", "level 1's key")
    phone.screenshot("level-waiting")
    world.site.release()
    state = phone.wait_for_scene("GameScene")
    if first(state, "GameLayer1") is None:
        raise CheckFailed("level 1's key started another level")
    plays_with_its_files(phone, state, "level 1")
    phone.close()


def late_files_that_fail_are_tried_again(world):
    name = site_build(world)["late"]["name"]
    world.site.server.faults = {"^" + re.escape(name) + "$": "truncate"}
    phone = world.phone("late-failing")
    state = phone.start()
    # Cut short twice, then whole: the notice says so once and goes when they are in.
    phone.wait_for("a second try", lambda n: n >= 2, timeout=20,
                   read=lambda: world.site.server.requests.get(name, 0))
    world.site.server.faults = {}
    page = phone.wait_for("the late files in after the failures", lambda p: p.get("lateIn"),
                          timeout=30, read=phone.page)
    said = [text for text in page["said"] if "could not load" in text]
    if len(said) != 1 or "incomplete" not in said[0] or "Trying again" not in said[0]:
        raise CheckFailed(f"the page said {page['said']}, not once that the levels' files "
                          "arrived incomplete and are tried again")
    if not phone.evaluate("document.getElementById('notice').hidden"):
        raise CheckFailed("the notice stays up once the late files are in")
    plays_with_its_files(phone, tap_level_1(phone, tap_start(phone, state)), "level 1")
    phone.close()


def worker_in_control(phone):
    phone.wait_for("the offline copy in place", lambda ok: ok, timeout=20,
                   read=lambda: phone.evaluate("navigator.serviceWorker.ready.then("
                                               "r => !!r.active)"))


def cached_files(phone):
    return phone.evaluate("""caches.keys().then(names => Promise.all(names.map(name =>
        caches.open(name).then(cache => cache.keys()).then(requests =>
            requests.map(r => new URL(r.url).pathname))))).then(lists => lists.flat())""")


def offline(phone, on):
    phone.tab.send("Network.enable")
    phone.tab.send("Network.emulateNetworkConditions", offline=on, latency=0,
                   downloadThroughput=-1, uploadThroughput=-1)


def starts_at(phone, url, what):
    phone.evaluate("window.coopdashOldPage = true")
    phone.open(url)
    phone.wait_for(f"{what}: a new page", lambda new: new, timeout=30,
                   read=lambda: phone.evaluate("window.coopdashOldPage !== true"))
    try:
        return phone.wait_for_scene("WelcomeScene", timeout=30)
    except CheckFailed as error:
        raise CheckFailed(f"{what}: {error}") from None


SUB_PATHS = ["levels/9", "index.html/", "a/b/index.html?x=1"]


def offline_after_a_first_visit_and_an_update(world):
    phone = world.phone("offline")
    phone.start()
    worker_in_control(phone)
    # The offline copy took the files from the browser's cache, or from the server only when it
    # says they changed: one download of each, the page too (kept under the root's address).
    twice = {name: n for name, n in world.site.server.sent_whole.items() if n > 1}
    if twice:
        raise CheckFailed(f"a first visit downloaded files more than once: {twice}")
    errors = phone.tab.send("Page.getInstallabilityErrors")["installabilityErrors"]
    if errors:
        raise CheckFailed(f"Chromium finds the site not installable: {errors}")
    kept = cached_files(phone)
    if kept.count("/") != 1 or "/index.html" in kept or "/icons/icon-192.png" not in kept:
        raise CheckFailed(f"the offline copy holds {sorted(kept)}: not the page once and the "
                          "icon an install needs")
    # Any address below the site's root starts the game: the offline worker sends it there.
    for path in SUB_PATHS:
        starts_at(phone, world.site.url + path, f"/{path} online")
    # Offline: the tab has no network and the server is gone.
    port = world.site.server.server_port
    world.site.close()
    offline(phone, True)
    phone.reload()
    state = phone.wait_for_scene("WelcomeScene", timeout=60)
    # Installable from a new tab that has only the worker's copy (not the browser's cache).
    fresh = world.phone("offline-install")
    offline(fresh, True)
    fresh.tab.send("Network.setCacheDisabled", cacheDisabled=True)
    fresh.open(world.site.url)
    fresh.wait_for("the page offline in a new tab", lambda p: p["stage"] != "loading",
                   timeout=60, read=fresh.page)
    errors = fresh.tab.send("Page.getInstallabilityErrors")["installabilityErrors"]
    fresh.close()
    if errors:
        raise CheckFailed(f"offline, Chromium finds the site not installable: {errors}")
    # A level's pictures and sounds, from the offline copy.
    state = tap_level_1(phone, tap_start(phone, state))
    plays_with_its_files(phone, state, "level 1 offline")
    phone.screenshot("offline")
    for path in SUB_PATHS:
        starts_at(phone, world.site.url + path, f"/{path} offline")
    offline(phone, False)
    world.site = Site(world.folder, port)

    # A new build whose install fails (its page script missing) leaves the kept copy as it was.
    old_cache = phone.evaluate("caches.keys()")
    new_site = world.rebuilt_site()
    world.site.server.folder = new_site
    world.site.server.faults = {r"^page\.": "missing"}  # the one file the new build changed
    phone.reload()
    phone.wait_for_scene("WelcomeScene", timeout=60)
    # The update tried to its end (the reload may have started it already).
    phone.evaluate("navigator.serviceWorker.getRegistration().then(r => r.update())"
                   ".then(() => true, () => true)")
    phone.wait_for("the failed update given up", lambda done: done, timeout=30,
                   read=lambda: phone.evaluate("navigator.serviceWorker.getRegistration()"
                                               ".then(r => !r.installing)"))
    if phone.evaluate("caches.keys()") != old_cache:
        raise CheckFailed(f"a failed update left the caches {phone.evaluate('caches.keys()')}, "
                          f"not {old_cache} alone")
    # A new build: its files replace the old ones whole, in a cache of their own.
    world.site.server.faults = {}
    new_page = [n for n in os.listdir(new_site) if re.match(r"page\.\w+\.js$", n)][0]
    phone.reload()
    phone.evaluate("navigator.serviceWorker.getRegistration().then(r => r.update())"
                   ".then(() => true, () => true)")
    phone.wait_for("the new build's cache alone", lambda keys: keys != old_cache and
                   len(keys) == 1, timeout=30, read=lambda: phone.evaluate("caches.keys()"))
    phone.reload()
    phone.wait_for_scene("WelcomeScene", timeout=60)
    used = phone.evaluate("[...document.scripts].map(s => s.src).join(' ')")
    if new_page not in used:
        raise CheckFailed(f"after the update the page still runs {used}")
    phone.close()


def an_address_below_the_root_on_a_first_visit(world):
    # No offline copy yet: the server answers, and says plainly there is nothing there.
    phone = world.phone("sub-path")
    phone.open(world.site.url + "levels/9")
    phone.wait_for("the server saying /levels/9 does not exist",
                   lambda text: "404" in text or "Not Found" in text, timeout=20,
                   read=lambda: phone.evaluate("document.body ? document.body.innerText : ''"))
    phone.close()


COUNT_PERSIST = """(() => {
    window.coopdashPersistCalls = 0;
    if (navigator.storage) {
        navigator.storage.persist = () => {
            window.coopdashPersistCalls++;
            return Promise.resolve(false);
        };
    }
})();"""


def persistence_is_asked_for_once_there_is_progress(world):
    phone = world.phone("persist", before_load=COUNT_PERSIST)
    tap_level_1(phone, tap_start(phone, phone.start()))
    phone.wait_for("the settings saved", lambda f: '"levelSelect": 1' in (f.get(SETTINGS) or ""),
                   timeout=5, read=lambda: stored_files(phone))
    if phone.evaluate("window.coopdashPersistCalls") != 0:
        raise CheckFailed("storage kept for good before the player has any progress")
    # Level 1 won: level 2 unlocked in the stored settings.
    store_file(phone, '{"levelSelect": 1, "isLevel2Lock": false}')
    phone.reload()
    state = phone.wait_for_scene("WelcomeScene", timeout=60)
    tap_level_1(phone, tap_start(phone, state))
    phone.wait_for("the page asking to keep the storage", lambda n: n == 1, timeout=10,
                   read=lambda: phone.evaluate("window.coopdashPersistCalls"))
    phone.evaluate("window.dispatchEvent(new Event('appinstalled'))")
    time.sleep(0.2)
    if phone.evaluate("window.coopdashPersistCalls") != 1:
        raise CheckFailed("the page asked to keep the storage more than once")
    phone.close()


COUNT_UPRIGHT = """(() => {
    window.coopdashUpright = 0;
    if (screen.orientation) {
        screen.orientation.lock = () => { window.coopdashUpright++; return Promise.resolve(); };
    }
})();"""


def the_pages_own_screens(world):
    phone = world.phone("looks", before_load=COUNT_UPRIGHT)
    state = phone.start()
    looks = phone.evaluate("""(() => {
        const body = getComputedStyle(document.body);
        const html = getComputedStyle(document.documentElement);
        const cover = document.getElementById('cover');
        const selecting = new Event('selectstart', {bubbles: true, cancelable: true});
        cover.dispatchEvent(selecting);
        return {select: body.userSelect || body.webkitUserSelect,
                overscroll: html.overscrollBehaviorY,
                canvas: getComputedStyle(document.getElementById('canvas')).touchAction,
                viewport: document.querySelector('meta[name=viewport]').content,
                safeArea: [...document.styleSheets].some(sheet => [...sheet.cssRules].some(
                    rule => rule.cssText.includes('safe-area-inset'))),
                selectable: !selecting.defaultPrevented};
    })()""")
    wrong = []
    if looks["select"] != "none" or looks["selectable"]:
        wrong.append("the page's text can be selected")
    if looks["overscroll"] != "none":
        wrong.append(f"overscroll-behavior is {looks['overscroll']}")
    if looks["canvas"] != "none":
        wrong.append(f"the canvas's touch-action is {looks['canvas']}")
    if "user-scalable" in looks["viewport"] or "maximum-scale" in looks["viewport"]:
        wrong.append(f"the viewport forbids zoom: {looks['viewport']}")
    if not looks["safeArea"]:
        wrong.append("nothing keeps the game inside the safe area")
    # The bar counted what arrived over the wire: the brotli copies, every byte of them.
    bar = phone.evaluate("({got: coopdashPage.received, total: coopdashPage.total, "
                         "sent: COOPDASH_BUILD.files.reduce((n, f) => n + f.packed, 0)})")
    if not bar.get("sent") or bar.get("total") != bar["sent"] or bar.get("got") != bar["sent"]:
        wrong.append(f"the loading bar counted {bar.get('got')} of {bar.get('total')} bytes, "
                     f"not the {bar.get('sent')} that arrived")
    tap_start(phone, state)
    phone.wait_for("full screen after the first touch", lambda full: full, timeout=5,
                   read=lambda: phone.evaluate("!!document.fullscreenElement"))
    try:
        phone.wait_for("the screen locked upright in full screen", lambda n: n > 0, timeout=5,
                       read=lambda: phone.evaluate("window.coopdashUpright"))
    except CheckFailed as error:
        wrong.append(str(error))
    if wrong:
        raise CheckFailed("; ".join(wrong))
    phone.close()


def a_phone_recording_replays_on_the_desktop(world):
    if not os.access(world.coopdash, os.X_OK):
        raise CheckFailed(f"no desktop game at {world.coopdash} to replay with: make build")
    downloads = os.path.join(world.scratch, "downloads")
    os.makedirs(downloads, exist_ok=True)
    world.browser.send("Browser.setDownloadBehavior", behavior="allow", downloadPath=downloads)
    phone = world.phone("record")
    # START pressed while the late files are held: the recording carries the wait.
    hold_late_files(world)
    phone.open(world.site.url + "?record")
    state = waits_with_a_bar(phone, phone.wait_for_scene("WelcomeScene", 60), START,
                             "WelcomeScene", "START")
    world.site.release()
    state = tap_level_1(phone, phone.wait_for_scene("LevelSelectScene"))
    steers_both_ways(phone)
    for dx in (-60, 0, 60):
        cx, cy = centre(state)
        phone.tap(state, cx + dx, cy)
    phone.tilt(0.3)
    time.sleep(1)
    phone.key("Escape")
    phone.wait_for("the pause scene", lambda s: s["scenes"] == ["GameScene", "Scene"])
    phone.wait_for("the button that saves the recording", lambda shown: shown, timeout=5,
                   read=lambda: phone.evaluate("!document.getElementById('record-button')"
                                               ".hidden"))
    phone.evaluate("document.getElementById('record-button').click()")
    path = os.path.join(downloads, "coopdash-session.scenario")
    phone.wait_for("the recording downloaded", lambda there: there, timeout=20,
                   read=lambda: os.path.isfile(path) and os.path.getsize(path) > 0 and
                   not any(n.endswith(".crdownload") for n in os.listdir(downloads)))
    phone.close()
    # Replayed from its own folder, as a player's download is.
    with open(path) as file:
        lines = file.read().splitlines()
    recorded = [line for line in lines if line.startswith("# recorded: ")]
    if not recorded or not any(line.startswith("tilt ") for line in lines):
        raise CheckFailed(f"the recording holds no tilt or no final state: {lines[:8]}")
    if "late 2" not in lines or not any(line.startswith("arrived ") for line in lines):
        raise CheckFailed(f"the recording does not carry the wait for the late files: "
                          f"{lines[:8]}")
    done = subprocess.run([world.coopdash, "--headless", "--script", path],
                          capture_output=True, text=True, timeout=120)
    if done.returncode != 0:
        raise CheckFailed(f"the desktop does not replay the recording: {done.stderr[-500:]}")
    replayed = json.loads(done.stdout.strip().splitlines()[-1])
    expected = json.loads(recorded[-1][len("# recorded: "):])
    if replayed != expected:
        differing = sorted(k for k in expected if replayed.get(k) != expected[k])
        raise CheckFailed(f"the desktop's replay ends elsewhere than the phone: {differing} "
                          f"differ (frame {replayed.get('frame')} against "
                          f"{expected.get('frame')})")


CHECKS = [
    ("plays with touch, tilt and sound", plays_with_touch_tilt_and_sound),
    ("the title comes before the late files", the_title_comes_before_the_late_files),
    ("a level's key waits for its files", a_levels_key_waits_for_its_files),
    ("late files that fail are tried again", late_files_that_fail_are_tried_again),
    ("a real tab switch pauses the game and its sound", a_tab_switch_pauses),
    ("the back gesture is the game's back key", the_back_gesture_is_the_back_key),
    ("a reload keeps the progress", a_reload_keeps_progress),
    ("broken stored settings are set aside", broken_stored_settings_are_set_aside),
    ("the game plays without storage", the_game_plays_without_storage),
    ("storage lost mid-game comes back", storage_lost_mid_game_comes_back),
    ("two tabs lose no progress", two_tabs_lose_no_progress),
    ("a new page in the same tab plays at once", a_new_page_in_the_same_tab_plays_at_once),
    ("no WebGL at ratio 3 fills the screen", no_webgl_at_ratio_3_fills_the_screen),
    ("landscape, and a turn mid-level", landscape_and_a_turn_mid_level),
    ("failed files say what happened", failed_files_say_what_happened),
    ("offline after a first visit, installable, updated", offline_after_a_first_visit_and_an_update),
    ("an address below the root on a first visit", an_address_below_the_root_on_a_first_visit),
    ("persistence is asked for once there is progress",
     persistence_is_asked_for_once_there_is_progress),
    ("the page's own screens", the_pages_own_screens),
    ("a phone's recording replays on the desktop", a_phone_recording_replays_on_the_desktop),
]


class World:
    def __init__(self, browser, site, shots, coopdash=None):
        self.browser = browser
        self.coopdash = coopdash
        self.folder = site
        self.shots = shots
        self.step = 0
        self.site = None
        self.scratch = tempfile.mkdtemp(prefix="coopdash-web-test-")

    def phone(self, name, metrics=None, before_load=None):
        return Phone(self, name, metrics, before_load)

    def rebuilt_site(self):
        """The site as a next build would make it: the page's script changed."""
        web = os.path.join(self.scratch, "web")
        shutil.copytree(ROOT / "web", web, dirs_exist_ok=True)
        with open(os.path.join(web, "page.js"), "a") as file:
            file.write("\n// the next build\n")
        built = os.path.join(self.scratch, "built")
        os.makedirs(built, exist_ok=True)
        for name in os.listdir(self.folder):
            match = re.match(r"coopdash\.\w+\.(wasm|data)$", name)
            if match:
                shutil.copy(os.path.join(self.folder, name),
                            os.path.join(built, f"coopdash.{match.group(1)}"))
        # The game's script, which the site carries inside its page.
        page = pathlib.Path(self.folder, "index.html").read_text()
        script = re.search(r'<script type="text/plain" id="coopdash-game">(.*?)</script>', page,
                           re.S)
        pathlib.Path(built, "coopdash.js").write_text(script.group(1))
        out = os.path.join(self.scratch, "site")
        subprocess.run([sys.executable, str(ROOT / "tools" / "web" / "package.py"), "site",
                        "--built", built, "--web", web, "--assets", str(ROOT / "assets"),
                        "--sounds", str(ROOT / "web" / "sounds"), "--out", out], check=True,
                       stdout=subprocess.DEVNULL)
        return out

    def close(self):
        shutil.rmtree(self.scratch, ignore_errors=True)


def start_browser(site, who):
    """Chromium for a run on the site folder, or None once it has said why there is none."""
    if not os.path.isfile(os.path.join(site, "index.html")):
        print(f"{who}: no site in {site}: build it with make web", file=sys.stderr)
        return None
    try:
        return Browser()
    except DevToolsError as error:
        print(f"{who}: {error}", file=sys.stderr)
        return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--site", default="build/web/site")
    parser.add_argument("--shots", default="build/web/shots")
    parser.add_argument("--only", help="run only the checks whose name holds this")
    parser.add_argument("--coopdash", default="build/release/coopdash",
                        help="the desktop game that replays the phone's recording")
    args = parser.parse_args()
    browser = start_browser(args.site, "web test")
    if browser is None:
        return 2
    os.makedirs(args.shots, exist_ok=True)
    world = World(browser, os.path.abspath(args.site), args.shots, os.path.abspath(args.coopdash))
    checks = [c for c in CHECKS if not args.only or args.only in c[0]]
    passed = failed = 0
    started = time.monotonic()
    try:
        for name, check in checks:
            world.site = Site(world.folder)
            began = time.monotonic()
            try:
                check(world)
                passed += 1
                print(f"ok: {name} ({time.monotonic() - began:.0f} s)", flush=True)
            except (CheckFailed, DevToolsError) as error:
                failed += 1
                print(f"FAILED: {name}: {error}", flush=True)
            finally:
                world.site.close()
    finally:
        browser.close()
        world.close()
    print(f"screenshots in {args.shots}")
    print(f"{passed} passed, {failed} failed in {time.monotonic() - started:.0f} s")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
