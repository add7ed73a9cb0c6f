#!/usr/bin/python3
"""Prints the site's loading and speed figures beside the desktop build's.

usage: figures.py SITE_DIR NATIVE_EXECUTABLE [STEPS]

firstPictureMs on loopback, the bytes fetched before the first picture, the
.wasm size raw and compressed, and the steps per second of bench=STEPS
(default 600000) beside a native headless run over the same number of steps,
start-up left out of both. Not a test: the figures depend on the machine.
"""
import gzip
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser  # noqa: E402
from web_test import Server  # noqa: E402


def native_seconds(native, frames):
    start = time.perf_counter()
    subprocess.run([native, "--headless", "--no-java", "--autoplay", "--frames", str(frames), "--data-dir",
                    "/tmp/tarvo-figures-data", "--ad-configure-url", "http://127.0.0.1:9/a",
                    "--ad-url", "http://127.0.0.1:9/b"], check=True, capture_output=True)
    return time.perf_counter() - start


def main():
    site, native = sys.argv[1], sys.argv[2]
    steps = int(sys.argv[3]) if len(sys.argv) > 3 else 600000
    wasm = open(os.path.join(site, "tarvoleap.wasm"), "rb").read()
    print("wasm: %d bytes, %d gzip -9" % (len(wasm), len(gzip.compress(wasm, 9))))
    server = Server(site)
    browser = Browser(640, 1136)
    try:
        browser.open(server.url("frames=1&nojava=1&fresh=1"))
        browser.wait_for("tarvo.done", 60)
        first, fetched = browser.js("""
            const first = tarvo.firstPictureMs;
            const nav = performance.getEntriesByType('navigation')[0];
            let bytes = nav.transferSize;
            for (const e of performance.getEntriesByType('resource'))
                if (e.responseEnd <= first) bytes += e.transferSize;
            return [first, bytes];""")
        print("firstPictureMs: %.0f, bytes before it: %d" % (first, fetched))
        browser.open(server.url("bench=%d&nojava=1&fresh=1" % steps))
        browser.wait_for("tarvo.done", 900)
        web_rate = browser.js("return tarvo.stepsPerSecond")
    finally:
        browser.close()
        server.stop()
    seconds = native_seconds(native, steps) - native_seconds(native, 1)
    native_rate = steps / seconds
    print("steps per second over %d steps: web %.0f, native %.0f (%.2f of native)"
          % (steps, web_rate, native_rate, web_rate / native_rate))


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    main()
