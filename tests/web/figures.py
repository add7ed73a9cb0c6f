#!/usr/bin/python3
"""Prints the site's loading and speed figures beside the desktop build's.

usage: figures.py SITE_DIR NATIVE_EXECUTABLE [STEPS] [--loads-only]

For cold first visits, unthrottled and with the network throttled through
the DevTools protocol (9 Mbit/s with 150 ms round trips, and 1.6 Mbit/s
with 300 ms), counted from the page's navigation: when the page's picture
with its progress showed, when the game's intro ran (its first step drawn),
when the menu was playable, and the bytes fetched before it, each the
median of five visits in fresh browsers (a busy machine moves single visits
by tens of milliseconds); the .wasm size raw and as served; and, unless
--loads-only, the steps per second of bench=STEPS (default 600000) with and
without the platform part beside a native headless run over the same
number of steps, start-up left out of all, each the median of five
interleaved runs; and how much of it the first 5,000 steps take (the
intro's loading among them) against the rate of the steps after them. Not a
test: the figures depend on the machine.
"""
import gzip
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser  # noqa: E402
from web_test import Server  # noqa: E402

RUNS = 5  # bench runs of each kind; the figures are their medians
START_STEPS = 5000  # the intro and its loading, and the first rounds
NETWORKS = [("unthrottled", None), ("9 Mbit/s, 150 ms", (9e6, 150)), ("1.6 Mbit/s, 300 ms", (1.6e6, 300))]


def native_seconds(native, frames):
    start = time.perf_counter()
    subprocess.run([native, "--headless", "--no-java", "--autoplay", "--frames", str(frames), "--data-dir",
                    "/tmp/tarvo-figures-data", "--ad-configure-url", "http://127.0.0.1:9/a",
                    "--ad-url", "http://127.0.0.1:9/b"], check=True, capture_output=True)
    return time.perf_counter() - start


def first_visit(server, network):
    """One cold visit in a fresh browser profile."""
    browser = Browser(390, 844, scale=3.0, mobile=True)
    try:
        browser.cdp("Network.enable")
        browser.cdp("Network.setCacheDisabled", {"cacheDisabled": True})
        if network:
            bits, rtt = network
            browser.cdp("Network.emulateNetworkConditions", {
                "offline": False, "latency": rtt, "downloadThroughput": bits / 8, "uploadThroughput": bits / 8})
        browser.open(server.url("nojava=1&fresh=1&trace=1"))
        browser.wait_for("tarvo.trace.some(l => l.endsWith(' scene Scene_MainMenu'))", 120, "the menu")
        return browser.js("""
            const menu = tarvo.sceneMs.Scene_MainMenu;
            const nav = performance.getEntriesByType('navigation')[0];
            let bytes = nav.transferSize || nav.encodedBodySize;
            for (const e of performance.getEntriesByType('resource'))
                if (e.responseEnd <= menu) bytes += e.transferSize || e.encodedBodySize;
            return [tarvo.coverMs, tarvo.firstPictureMs, menu, bytes];""")
    finally:
        browser.close()


def bench(server, steps, platform):
    browser = Browser(640, 1136)
    try:
        browser.open(server.url("bench=%d&fresh=1%s" % (steps, "" if platform else "&nojava=1")))
        browser.wait_for("tarvo.done", 900)
        return browser.js("return tarvo.stepsPerSecond")
    finally:
        browser.close()


def main():
    loads_only = "--loads-only" in sys.argv
    args = [a for a in sys.argv[1:] if a != "--loads-only"]
    site, native = args[0], args[1]
    steps = int(args[2]) if len(args) > 2 else 600000
    packed = open(os.path.join(site, "tarvoleap.wasm.gz"), "rb").read()
    print("wasm: %d bytes, served gzipped: %d" % (len(gzip.decompress(packed)), len(packed)))
    server = Server(site)
    try:
        for name, network in NETWORKS:
            visits = [first_visit(server, network) for _ in range(RUNS)]
            cover, intro, menu, fetched = (statistics.median(v[i] for v in visits) for i in range(4))
            print("%-20s picture with progress %5.0f ms, intro running %5.0f ms, menu %6.0f ms, %d bytes before it"
                  " (medians of %d; intro %s)" % (name, cover, intro, menu, fetched, RUNS,
                                                  " ".join("%.0f" % v[1] for v in visits)))
        if loads_only:
            return
        # Interleaved, so that a machine busy for a while weighs on all of them.
        runs = {True: [], False: [], "native": [], "web start": [], "native start": []}
        for _ in range(RUNS):
            for platform in (True, False):
                runs[platform].append(bench(server, steps, platform))
            start = native_seconds(native, 1)
            runs["native"].append(steps / (native_seconds(native, steps) - start))
            if steps > START_STEPS:
                runs["web start"].append(START_STEPS / bench(server, START_STEPS, True))
                runs["native start"].append(native_seconds(native, START_STEPS) - start)
    finally:
        server.stop()
    rates = {p: statistics.median(runs[p]) for p in (True, False)}
    native_rate = statistics.median(runs["native"])
    for platform, rate in rates.items():
        print("steps per second over %d steps %s the platform part: web %.0f, native %.0f (%.2f of native)"
              " (medians of %d)" % (steps, "with" if platform else "without", rate, native_rate, rate / native_rate,
                                    RUNS))
    if runs["web start"]:
        # Where the time goes: the first steps (the intro's loading among
        # them) against the rest, whose rate is the code's own speed.
        web_start, native_start = statistics.median(runs["web start"]), statistics.median(runs["native start"])
        rest = steps - START_STEPS
        web_rest = rest / (steps / rates[True] - web_start)
        native_rest = rest / (steps / native_rate - native_start)
        print("the first %d steps with the platform part: web %.0f ms, native %.0f ms; the %d after them: web %.0f,"
              " native %.0f steps per second (%.2f of native)" % (
                  START_STEPS, web_start * 1000, native_start * 1000, rest, web_rest, native_rest,
                  web_rest / native_rest))


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    main()
