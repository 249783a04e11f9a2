#!/usr/bin/env python3
"""The browser build's figures, each beside the same figure of an empty WebGL page (a canvas
cleared on every animation frame) measured in the same run, in Debian's headless Chromium:

  bytes transferred    every byte the server sends for a first visit (tools/web/serve.py's
                       compressed copies, headers included), the late files, the offline
                       copy's fetches and the browser's of the manifest and its icon too
  first frame, cold    navigation to the first picture, nothing cached
  first frame, warm    the same after a first visit (the offline copy and the browser's cache)
  title interactive, slow network
                       cold, on an emulated slow phone network (2,000 ms round trip, 50,000 B/s):
                       navigation to the title's first picture, from which it takes touches
  total blocking time  cold, at 4x CPU throttling, as Lighthouse's mobile run counts it: the
                       time past 50 ms of every long task of the main thread from the first
                       paint until 3 s after the first frame
  level 9 frames       the intervals of the page's animation frames and the game's steps a
                       second over 5 s of level 9, at 1x and 4x CPU throttling

    tools/web/bench.py [--site build/web/site] [--json build/web/bench.json]

Figures, not checks: it fails only when the site or the browser is missing or a run breaks.
"""

import argparse
import json
import os
import pathlib
import statistics
import sys
import tempfile
import time

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parent.parent / "tests" / "web"))
import web_test as W  # noqa: E402

EMPTY_PAGE = """<!doctype html><html><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1"><title>empty</title>
<style>html, body { margin: 0; height: 100%; background: #000; } canvas { width: 100vw;
height: 100vh; display: block; }</style></head><body><canvas id="c"></canvas><script>
const canvas = document.getElementById("c");
canvas.width = innerWidth * devicePixelRatio; canvas.height = innerHeight * devicePixelRatio;
const gl = canvas.getContext("webgl");
window.coopdashPage = {stage: "loading"};
function frame() {
  gl.clearColor(0.45, 0.75, 0.95, 1); gl.clear(gl.COLOR_BUFFER_BIT);
  if (!coopdashPage.firstFrameAt) {
    coopdashPage.firstFrameAt = performance.now(); coopdashPage.stage = "playing";
  }
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
</script></body></html>
"""
SLOW = {"offline": False, "latency": 2000, "downloadThroughput": 50000,
        "uploadThroughput": 50000}
FAST = {"offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1}
LEVEL_9 = '{"levelSelect": 9, "isLevel9Lock": false}'
RECORD_FRAMES = """new Promise(done => {
    const times = [];
    const start = window.Module && Module.coopdash ? Module.coopdash.dump().frame : 0;
    function tick(now) {
        times.push(now);
        if (now - times[0] < 5000) { requestAnimationFrame(tick); return; }
        const steps = window.Module && Module.coopdash ? Module.coopdash.dump().frame - start : 0;
        done({times, steps});
    }
    requestAnimationFrame(tick);
})"""


ACTIVE_WORKER = """navigator.serviceWorker.getRegistration().then(registration =>
    !!registration && !!registration.active && registration.active.state === "activated")"""


def settled(phone):
    """Waits until a first visit is over: the late files in, the offline copy filled, and the
    browser's judgement whether the site installs made (it fetches the manifest's icon)."""
    if not phone.evaluate("!!window.COOPDASH_BUILD"):
        return  # the empty page
    phone.wait_for("the late files in", lambda p: p.get("lateIn") and p.get("appFilesLinked"),
                   timeout=120, read=phone.page)
    phone.wait_for("the offline copy filled", lambda active: active, timeout=120,
                   read=lambda: phone.evaluate(ACTIVE_WORKER))
    phone.tab.send("Page.getInstallabilityErrors")


def first_visit(world, url, network, warm=False):
    """(first-frame ms, bytes) of a visit to url on a new tab; warm: visit once before."""
    phone = world.phone("bench")
    phone.tab.send("Network.enable")
    phone.tab.send("Network.emulateNetworkConditions", **network)
    if warm:
        phone.open(url)
        phone.wait_for("a first visit", lambda p: p.get("firstFrameAt"), timeout=120,
                       read=phone.page)
        settled(phone)
        phone.reload()
    else:
        phone.open(url)
    page = phone.wait_for("the first frame", lambda p: p.get("firstFrameAt"), timeout=180,
                          read=phone.page)
    settled(phone)
    sent = world.site.server.sent
    phone.close()
    world.site.close()
    return page["firstFrameAt"], sent


LONG_TASKS = """(() => {
    window.coopdashLongTasks = [];
    try {
        new PerformanceObserver(list => {
            for (const task of list.getEntries()) {
                coopdashLongTasks.push([task.startTime, task.duration]);
            }
        }).observe({type: "longtask", buffered: true});
    } catch (error) {}
})();"""
BLOCKING = """(() => {
    const paint = performance.getEntriesByType("paint")
        .find(entry => entry.name === "first-contentful-paint");
    const from = paint ? paint.startTime : 0;
    return coopdashLongTasks.filter(([start]) => start >= from)
        .reduce((sum, [, duration]) => sum + Math.max(0, duration - 50), 0);
})()"""


def total_blocking_time(world, url):
    """Milliseconds of main-thread blocking of a cold visit at 4x CPU throttling."""
    phone = world.phone("bench", before_load=LONG_TASKS)
    phone.tab.send("Emulation.setCPUThrottlingRate", rate=4)
    phone.open(url)
    phone.wait_for("the first frame", lambda p: p.get("firstFrameAt"), timeout=180,
                   read=phone.page)
    time.sleep(3)
    blocked = phone.evaluate(BLOCKING)
    phone.tab.send("Emulation.setCPUThrottlingRate", rate=1)
    phone.close()
    world.site.close()
    return blocked


def frame_times(world, url, throttle, level):
    phone = world.phone("bench")
    if level:
        phone.open(url)
        phone.wait_for_scene("WelcomeScene", timeout=60)
        W.store_file(phone, LEVEL_9)
        phone.reload()
        state = W.tap_start(phone, phone.wait_for_scene("WelcomeScene", timeout=60))
        cx, cy = W.centre(state)
        phone.tap(state, cx + 80, cy - 80)
        phone.wait_for("level 9", lambda s: W.first(s, "GameLayer9") is not None and
                       not s["transition"], timeout=20)
    else:
        phone.open(url)
        phone.wait_for("the empty page", lambda p: p.get("firstFrameAt"), read=phone.page)
    phone.tab.send("Emulation.setCPUThrottlingRate", rate=throttle)
    result = phone.evaluate(RECORD_FRAMES)
    phone.tab.send("Emulation.setCPUThrottlingRate", rate=1)
    phone.close()
    world.site.close()
    gaps = [b - a for a, b in zip(result["times"], result["times"][1:])]
    seconds = (result["times"][-1] - result["times"][0]) / 1000
    gaps.sort()
    return {"median_ms": statistics.median(gaps), "p95_ms": gaps[int(len(gaps) * 0.95)],
            "max_ms": gaps[-1], "frames_per_s": len(gaps) / seconds,
            "steps_per_s": result["steps"] / seconds if level else None}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--site", default="build/web/site")
    parser.add_argument("--json", default="build/web/bench.json")
    args = parser.parse_args()
    browser = W.start_browser(args.site, "web bench")
    if browser is None:
        return 2
    empty = tempfile.mkdtemp(prefix="coopdash-empty-")
    with open(os.path.join(empty, "index.html"), "w") as file:
        file.write(EMPTY_PAGE)
    world = W.World(browser, os.path.abspath(args.site), tempfile.mkdtemp())
    rows = []

    def site(folder):
        world.site = W.Site(folder)
        return world.site.url

    try:
        for name, network, warm in (("first frame, cold", FAST, False),
                                    ("first frame, warm", FAST, True),
                                    ("title interactive, slow network", SLOW, False)):
            ours, sent = first_visit(world, site(world.folder), network, warm)
            floor, floor_sent = first_visit(world, site(empty), network, warm)
            rows.append((name, f"{ours:.0f} ms", f"{floor:.0f} ms"))
            if name.endswith("cold"):
                rows.insert(0, ("bytes transferred", f"{sent:,} B", f"{floor_sent:,} B"))
        ours = total_blocking_time(world, site(world.folder))
        floor = total_blocking_time(world, site(empty))
        rows.append(("total blocking time, 4x CPU", f"{ours:.0f} ms", f"{floor:.0f} ms"))
        for throttle in (1, 4):
            ours = frame_times(world, site(world.folder), throttle, level=True)
            floor = frame_times(world, site(empty), throttle, level=False)
            rows.append((f"level 9 frame interval, {throttle}x CPU (median / p95 / max)",
                         f"{ours['median_ms']:.1f} / {ours['p95_ms']:.1f} / "
                         f"{ours['max_ms']:.1f} ms",
                         f"{floor['median_ms']:.1f} / {floor['p95_ms']:.1f} / "
                         f"{floor['max_ms']:.1f} ms"))
            rows.append((f"level 9 game steps a second, {throttle}x CPU",
                         f"{ours['steps_per_s']:.1f}", f"({floor['frames_per_s']:.1f} frames)"))
    finally:
        browser.close()
        world.close()
    width = max(len(r[0]) for r in rows)
    print(f"{'figure':<{width}}  {'Coopdash':>26}  {'empty WebGL page':>26}")
    for name, ours, floor in rows:
        print(f"{name:<{width}}  {ours:>26}  {floor:>26}")
    os.makedirs(os.path.dirname(args.json) or ".", exist_ok=True)
    with open(args.json, "w") as file:
        json.dump([{"figure": r[0], "ours": r[1], "empty page": r[2]} for r in rows], file,
                  indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
