#!/usr/bin/env python3
"""The browser build played in headless Chromium as on a phone in portrait: touches tap START
and level 1, the accelerometer tilts the chicken both ways, a hidden tab stops the game, a
reload keeps the stored settings, and the mouse and the back key work as on the desktop. Reads the game's state through the page's Module.coopdash.dump() and writes a
screenshot of each step.

    tests/web/web_test.py [--site build/web/site] [--shots build/web/shots]

Exit status 0 when every check passed, 1 when one failed (with what it saw), 2 when the site or
the browser is missing. Needs the built site (make web) and Debian's chromium.
"""

import argparse
import functools
import http.server
import os
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Browser, DevToolsError  # noqa: E402

PHONE = {"width": 360, "height": 740, "deviceScaleFactor": 2, "mobile": True}
STANDARD_GRAVITY = 9.80665


class CheckFailed(Exception):
    pass


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm"}

    def log_message(self, *args):
        pass


def serve(folder):
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(QuietHandler, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def nodes(tree):
    found = [tree]
    for child in tree.get("children", []):
        found += nodes(child)
    return found


def first(state, class_name):
    if not state.get("tree"):
        return None
    return next((n for n in nodes(state["tree"]) if n["class"] == class_name), None)


class Phone:
    """The page on a phone-sized screen, with touch and an accelerometer."""

    def __init__(self, browser, url, shots):
        self.browser = browser
        self.url = url
        self.shots = shots
        self.step = 0
        browser.send("Page.enable")
        browser.send("Runtime.enable")
        browser.send("Emulation.setDeviceMetricsOverride", **PHONE)
        browser.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        # Before the page loads, so that it sees an accelerometer from the start.
        browser.send("Emulation.setSensorOverrideEnabled", enabled=True, type="accelerometer")
        self.tilt(0)

    def open(self):
        self.browser.send("Page.navigate", url=self.url)

    def reload(self):
        self.browser.send("Page.reload", ignoreCache=True)

    def dump(self):
        return self.browser.evaluate(
            "window.Module && Module.coopdash && Module.coopdash.dump ?"
            " Module.coopdash.dump() : null")

    def wait_for(self, what, predicate, timeout=20):
        """The first state for which predicate holds; fails with the last one seen."""
        deadline = time.monotonic() + timeout
        state = None
        while time.monotonic() < deadline:
            try:
                state = self.dump()
            except DevToolsError:
                state = None  # the page is still loading its script
            if state is not None and predicate(state):
                return state
            time.sleep(0.1)
        seen = "nothing" if state is None else f"scenes {state['scenes']}, " \
            f"transition {state['transition']}, settings {state['settings']}"
        raise CheckFailed(f"{what}: not within {timeout} s (last seen: {seen}; "
                          f"page said: {self.console()})")

    def wait_for_scene(self, scene, timeout=20):
        return self.wait_for(f"the {scene}", lambda s: s["scenes"] == [scene] and
                             not s["transition"], timeout)

    def tap(self, state, x, y):
        """A finger down and up at (x, y), points of the scene as the game places things."""
        css_x, css_y = self.to_page(state, x, y)
        point = [{"x": css_x, "y": css_y}]
        self.browser.send("Input.dispatchTouchEvent", type="touchStart", touchPoints=point)
        self.browser.send("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def to_page(self, state, x, y):
        # The game letterboxes its visible area into the page, centred.
        (ox, oy), (w, h) = state["visibleOrigin"], state["visibleSize"]
        page_w, page_h = PHONE["width"], PHONE["height"]
        scale = min(page_w / w, page_h / h)
        left, top = (page_w - w * scale) / 2, (page_h - h * scale) / 2
        return left + (x - ox) * scale, top + (h - (y - oy)) * scale

    def click(self, state, x, y):
        """The left mouse button pressed and released at (x, y), points of the scene."""
        css_x, css_y = self.to_page(state, x, y)
        for kind in ("mousePressed", "mouseReleased"):
            self.browser.send("Input.dispatchMouseEvent", type=kind, x=css_x, y=css_y,
                              button="left", clickCount=1)

    def key(self, name):
        """A key pressed and released ("Escape", "ArrowLeft" ...)."""
        codes = {"Escape": 27}
        for kind in ("rawKeyDown", "keyUp"):
            self.browser.send("Input.dispatchKeyEvent", type=kind, key=name, code=name,
                              windowsVirtualKeyCode=codes[name])

    def tilt(self, g):
        """The phone tilted so that gravity pulls g along the screen's x axis, portrait."""
        # The accelerometer reads the opposite of gravity: tilted right, x points up-hill.
        reading = {"x": -g * STANDARD_GRAVITY, "y": 0.0, "z": STANDARD_GRAVITY}
        self.browser.send("Emulation.setSensorOverrideReadings", type="accelerometer",
                          reading={"xyz": reading})

    def screenshot(self, name):
        self.step += 1
        path = os.path.join(self.shots, f"{self.step}-{name}.png")
        self.browser.screenshot(path)
        return path

    def console(self):
        lines = []
        for event in self.browser.events:
            if event["method"] == "Runtime.consoleAPICalled":
                lines.append(" ".join(str(a.get("value", a.get("description", "")))
                                      for a in event["params"]["args"]))
            elif event["method"] == "Runtime.exceptionThrown":
                lines.append(event["params"]["exceptionDetails"].get("text", "exception"))
        return "; ".join(lines[-6:]) or "nothing"


def centre(state):
    (ox, oy), (w, h) = state["visibleOrigin"], state["visibleSize"]
    return ox + w / 2, oy + h / 2


def chicken_speed(state):
    chicken = first(state, "Chicken")
    if chicken is None or "body" not in chicken:
        raise CheckFailed("the level shows no chicken with a body")
    return chicken["body"]["velocity"][0]


def play(phone):
    phone.open()
    state = phone.wait_for_scene("WelcomeScene", timeout=60)
    phone.screenshot("welcome")
    if phone.browser.evaluate("Module.coopdash.storage.loaded") is not True:
        raise CheckFailed("the browser's storage did not load")

    cx, cy = centre(state)
    phone.tap(state, cx, cy + 50)  # START
    state = phone.wait_for_scene("LevelSelectScene")
    phone.screenshot("level-select")
    audio = phone.browser.evaluate("Module.SDL2 && Module.SDL2.audioContext ?"
                                   " Module.SDL2.audioContext.state : 'none'")
    if audio != "running":
        raise CheckFailed(f"the sound did not start with the first touch: its context is {audio}")

    cx, cy = centre(state)
    phone.tap(state, cx - 80, cy + 120)  # level 1, the only one unlocked at first
    state = phone.wait_for_scene("GameScene")
    if state["settings"].get("levelSelect") != 1:
        raise CheckFailed(f"choosing level 1 stored {state['settings']}")
    layer = first(state, "GameLayer1")
    if layer is None:
        raise CheckFailed("the game scene plays no GameLayer1")
    phone.screenshot("level-1")

    # The steering follows the accelerometer: right, then left.
    for g, sign, side in ((0.5, 1, "right"), (-0.5, -1, "left")):
        phone.tilt(g)
        state = phone.wait_for(f"the chicken running {side} on a tilt to the {side}",
                               lambda s: chicken_speed(s) * sign > 20, timeout=5)
        phone.screenshot(f"tilt-{side}")
    phone.tilt(0)
    return state


def leaving_the_tab_pauses(phone):
    def show_tab(shown):
        # What the browser does when the player switches tabs and back.
        phone.browser.evaluate(f"""(() => {{
            Object.defineProperty(document, 'hidden', {{configurable: true, get: () => {'false' if shown else 'true'}}});
            Object.defineProperty(document, 'visibilityState',
                {{configurable: true, get: () => '{'visible' if shown else 'hidden'}'}});
            document.dispatchEvent(new Event('visibilitychange'));
        }})()""")

    show_tab(False)
    state = phone.wait_for("the game stopped in the background", lambda s: not s["running"])
    time.sleep(0.5)
    if phone.dump()["frame"] != state["frame"]:
        raise CheckFailed("frames ran while the tab was hidden")
    show_tab(True)
    state = phone.wait_for("the game running again", lambda s: s["running"])
    phone.wait_for("frames after coming back", lambda s: s["frame"] > state["frame"])


def reload_keeps_settings(phone):
    # What the game stored (level 1 chosen) must be in the browser's storage before a reload.
    saved = phone.browser.evaluate("Module.coopdash.storage")
    if saved["saves"] < 1:
        raise CheckFailed(f"the settings were never copied to the browser's storage: {saved}")
    # Level 2 as an end-of-level panel unlocks it, stored the same way: through the page's
    # file system and its copy to the browser's storage.
    phone.browser.evaluate("""(() => {
        const file = '/persistent/settings.json';
        const settings = JSON.parse(Module.FS.readFile(file, {encoding: 'utf8'}));
        settings.isLevel2Lock = false;
        Module.FS.writeFile(file, JSON.stringify(settings));
        return new Promise((done, fail) =>
            Module.FS.syncfs(false, error => error ? fail(error) : done(true)));
    })()""")
    phone.wait_for("the browser's storage at rest",
                   lambda s: phone.browser.evaluate("Module.coopdash.storage.busy") is False)

    phone.reload()
    state = phone.wait_for_scene("WelcomeScene", timeout=60)
    if state["settings"].get("levelSelect") != 1 or state["settings"].get("isLevel2Lock") is not False:
        raise CheckFailed(f"after a reload the settings are {state['settings']}")
    cx, cy = centre(state)
    phone.tap(state, cx, cy + 50)
    state = phone.wait_for_scene("LevelSelectScene")
    menu = first(state, "Menu")
    keys = [n for n in nodes(menu) if n["class"] == "SpriteMenuItem"] if menu else []
    if len(keys) != 2:
        raise CheckFailed(f"after a reload the level selection offers {len(keys)} levels, not 2")
    phone.screenshot("reloaded-level-select")


def mouse_and_keys_work(phone):
    state = phone.wait_for_scene("LevelSelectScene")
    phone.key("Escape")  # back to the title
    state = phone.wait_for_scene("WelcomeScene")
    cx, cy = centre(state)
    phone.click(state, cx, cy + 50)  # START with the mouse
    state = phone.wait_for_scene("LevelSelectScene")
    phone.key("Escape")
    phone.wait_for_scene("WelcomeScene")
    phone.key("Escape")  # on the title the back key ends the game
    phone.wait_for("the game ended", lambda s: s["ended"])
    said = phone.browser.evaluate("document.getElementById('status').textContent")
    if "ended" not in said:
        raise CheckFailed(f"the page does not say that the game has ended: {said!r}")
    phone.screenshot("ended")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--site", default="build/web/site")
    parser.add_argument("--shots", default="build/web/shots")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.site, "index.html")):
        print(f"web test: no site in {args.site}: build it with make web", file=sys.stderr)
        return 2
    os.makedirs(args.shots, exist_ok=True)

    server = serve(args.site)
    try:
        browser = Browser()
    except DevToolsError as error:
        server.shutdown()
        print(f"web test: {error}", file=sys.stderr)
        return 2
    checks = [("plays with touch and tilt", play),
              ("leaving the tab pauses the game", leaving_the_tab_pauses),
              ("a reload keeps the settings", reload_keeps_settings),
              ("mouse and keys work as on the desktop", mouse_and_keys_work)]
    passed = failed = 0
    try:
        phone = Phone(browser, f"http://127.0.0.1:{server.server_port}/index.html", args.shots)
        for name, check in checks:
            try:
                check(phone)
                passed += 1
                print(f"ok: {name}")
            except (CheckFailed, DevToolsError) as error:
                failed += 1
                print(f"FAILED: {name}: {error}")
                break
    finally:
        browser.close()
        server.shutdown()
    skipped = len(checks) - passed - failed
    print(f"screenshots in {args.shots}")
    print(f"{passed} passed, {failed} failed" + (f", {skipped} skipped" if skipped else ""))
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
