#!/usr/bin/python3
"""The game's site in Debian's headless Chromium, against the desktop build.

usage: web_test.py SITE_DIR NATIVE_EXECUTABLE [TEST...]

Serves SITE_DIR on 127.0.0.1 and checks that the same input script plays the
same run as a native headless run (scene, settings and sound trace lines on
the same frames, the same settings, the same picture within a small
tolerance), that a real touch on Play starts a round, that a reload keeps
the best score and the balance, that a reload with the server gone still
starts the game, that a store the browser refuses leaves the run on memory,
that the page asked nothing of any other address, that a bad address value
stops the run with one line, that the browser decodes the pictures to the
files' own pixels, that a bench plays the desktop's game, that the first
load fetches the music behind the menu and every file once, and that an
update fetches only what changed.
"""
import base64
import functools
import hashlib
import http.server
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.parse

import cairo
import numpy
import png

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser  # noqa: E402

SITE = NATIVE = None
HERE = os.path.dirname(os.path.abspath(__file__))
ROUND = os.path.join(HERE, "..", "fixtures", "replay", "round.txt")
# Every kind of trace line but the downloads' (a native run tries its
# addresses, the page has none).
COMPARED = ("scene", "set", "music", "sound", "java", "message", "url")
SEED = 7
FRAMES = 700
SHOT = 420  # mid-round: the hero, shurikens and coins on screen


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    """Serves the files quietly, noting each path asked for."""

    asked = []

    def log_message(self, *args):
        pass

    def do_GET(self):
        QuietHandler.asked.append(urllib.parse.urlsplit(self.path).path)
        super().do_GET()


class Server:
    """A static file server for the site on a free port of 127.0.0.1."""

    def __init__(self, root, port=0):
        handler = functools.partial(QuietHandler, directory=root)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def url(self, query=""):
        return "http://127.0.0.1:%d/index.html%s" % (self.port, ("?" + query) if query else "")

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def pixels(png_bytes):
    surface = cairo.ImageSurface.create_from_png(io.BytesIO(png_bytes))
    data = numpy.frombuffer(surface.get_data(), dtype=numpy.uint8)
    return data.reshape(surface.get_height(), surface.get_stride() // 4, 4)[:, : surface.get_width(), :3]


def compared(lines):
    out = []
    for line in lines:
        parts = line.split(" ", 2)
        if len(parts) >= 2 and parts[1] in COMPARED:
            out.append(line)
    return out


def round_lines(lines, span=None):
    """The compared lines from the round's screen going live, each with its
    frame counted from there, settings writes and the platform part's calls
    left out: up to the round's game over (its "set Gun"), or to `span`
    frames for a watched round, which stores nothing. Also the span."""
    out, live = [], None
    for line in compared(lines):
        frame, rest = line.split(" ", 1)
        if live is None and rest == "scene Scene_MainGame":
            live = int(frame)
        if live is None:
            continue
        at = int(frame) - live
        if span is not None and at > span:
            break
        if span is None and rest.startswith("set Gun "):
            return out, at
        if not rest.startswith(("set ", "java ")):
            out.append("%d %s" % (at, rest))
    if live is None or span is None:
        raise AssertionError("no round from its screen to its game over in %d lines" % len(lines))
    return out, span


def native_run(work, seed, frames, script, shot):
    """The desktop build's headless run: its trace, settings and picture."""
    trace = os.path.join(work, "trace.log")
    png = os.path.join(work, "shot.png")
    result = subprocess.run(
        [NATIVE, "--headless", "--no-java", "--seed", str(seed), "--frames", str(frames),
         "--data-dir", os.path.join(work, "data"), "--input", script, "--trace", trace,
         "--screenshot", "%d:%s" % (shot, png), "--dump-settings",
         "--ad-configure-url", "http://127.0.0.1:9/Ad_Configure_Android.xml",
         "--ad-url", "http://127.0.0.1:9/OT_TarvoLeap_Ad_Android.xml"],
        capture_output=True, text=True, timeout=120, check=True)
    with open(trace) as f:
        lines = f.read().splitlines()
    with open(png, "rb") as f:
        picture = f.read()
    return lines, json.loads(result.stdout.strip().splitlines()[-1]), picture


class WebGame(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix="tarvo-site-")
        cls.site = os.path.join(cls.root, "site")
        shutil.copytree(SITE, cls.site)
        shutil.copyfile(ROUND, os.path.join(cls.site, "round.txt"))
        cls.server = Server(cls.site)
        cls.browser = Browser(640, 1136)

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        try:
            cls.server.stop()
        except OSError:
            pass
        shutil.rmtree(cls.root, ignore_errors=True)

    def play(self, query, until="tarvo.done", timeout=90):
        self.browser.open(self.server.url("trace=1&" + query))
        self.browser.wait_for(until, timeout, query)

    def settled_settings(self):
        """The settings once the last frame's sync reached IndexedDB."""
        self.browser.wait_for("!tarvo.storeKept || tarvo.synced()", 20, "the settings sync")
        return self.browser.js("return tarvo.settings()")

    def test_1_same_run_as_the_desktop(self):
        work = tempfile.mkdtemp(prefix="tarvo-native-", dir=self.root)
        lines, settings, picture = native_run(work, SEED, FRAMES, ROUND, SHOT)
        # The web run stops right after the screenshot's frame and leaves
        # its picture on the canvas.
        self.play("seed=%d&frames=%d&input=round.txt&nojava=1&fresh=1" % (SEED, SHOT + 1))
        web_shot = base64.b64decode(self.browser.js("return tarvo.canvasPng()").split(",", 1)[1])
        # What the player sees is the canvas alone: nothing of the page is
        # left over it once the game draws.
        seen = numpy.abs(pixels(self.browser.driver.get_screenshot_as_png()).astype(int) -
                         pixels(web_shot).astype(int)).max(axis=2)
        self.assertLess((seen > 16).mean(), 0.0001)  # the name left over it covered 0.1 %
        web_early = compared(self.browser.js("return tarvo.trace"))
        self.play("seed=%d&frames=%d&input=round.txt&nojava=1&fresh=1" % (SEED, FRAMES))
        web_lines = compared(self.browser.js("return tarvo.trace"))
        web_settings = self.settled_settings()

        native = compared(lines)
        self.assertTrue(any(" scene Scene_MainGame" in l for l in native), "the script plays a round")
        self.assertEqual(native, web_lines)
        self.assertEqual([l for l in native if int(l.split(" ", 1)[0]) <= SHOT], web_early)
        self.assertEqual(settings, web_settings)

        a, b = pixels(picture).astype(int), pixels(web_shot).astype(int)
        self.assertEqual(a.shape, b.shape)
        diff = numpy.abs(a - b).max(axis=2)
        # Two renderers (software and WebGL) round and smooth edges a little
        # differently (here about 0.3 mean and 0.2 % of the pixels); a
        # missing sprite, a shifted layout or a wrong colour differs by more.
        self.assertLess(diff.mean(), 1.5)
        self.assertLess((diff > 48).mean(), 0.005)

    def test_1d_a_round_shared_from_the_desktop_plays_to_the_same_trace(self):
        work = tempfile.mkdtemp(prefix="tarvo-native-", dir=self.root)
        kept = os.path.join(work, "run.txt")
        subprocess.run([NATIVE, "--headless", "--no-java", "--seed", str(SEED), "--frames", str(FRAMES),
                        "--data-dir", os.path.join(work, "data"), "--input", ROUND, "--record-round", kept],
                       capture_output=True, timeout=120, check=True)
        with open(kept) as f:
            run = f.read().strip()
        frames = 800
        watched = os.path.join(work, "watch.log")
        subprocess.run([NATIVE, "--headless", "--no-java", "--frames", str(frames), "--data-dir",
                        os.path.join(work, "watch"), "--watch", run, "--trace", watched],
                       capture_output=True, timeout=120, check=True)
        with open(watched) as f:
            native = compared(f.read().splitlines())
        self.browser.open(self.server.url("trace=1&nojava=1&fresh=1&frames=%d" % frames) + "#run=" + run)
        self.browser.wait_for("tarvo.done", 90, "the shared round")
        web = compared(self.browser.js("return tarvo.trace"))
        self.assertTrue(any(" scene Scene_MainGame" in l for l in web), "the link plays a round")
        self.assertFalse(any(" set " in l for l in web[-40:]), "watching stores nothing")
        self.assertEqual(native, web)

        # A damaged link says so over the menu, and no round plays.
        self.browser.open(self.server.url("trace=1&nojava=1&fresh=1&frames=300") + "#run=R1.damaged")
        self.browser.wait_for("tarvo.done", 90, "the damaged link")
        lines = self.browser.js("return tarvo.trace")
        self.assertTrue(any('message "Tarvo Leap" "This run is damaged and cannot be watched."' in l
                            for l in lines), lines[-5:])
        self.assertFalse(any(" scene Scene_MainGame" in l for l in lines))

    def test_1e_a_round_shared_from_the_page_plays_to_the_same_trace_on_the_desktop(self):
        # The scripted round, then share on its game-over screen; the platform
        # part runs, as a share needs it.
        with open(ROUND) as f:
            steps = [l for l in f if l.strip() and not l.startswith("#") and int(l.split()[0]) <= 346]
        with open(os.path.join(self.site, "share.txt"), "w") as f:
            f.writelines(steps + ["480 tap 510 196\n"])
        # The share page would open in a tab of its own, off this machine:
        # the page's window.open only notes it here.
        stub = self.browser.cdp("Page.addScriptToEvaluateOnNewDocument",
                                {"source": "window.open = () => null;"})
        try:
            self.play("seed=%d&frames=560&input=share.txt&fresh=1" % SEED)
        finally:
            self.browser.cdp("Page.removeScriptToEvaluateOnNewDocument", {"identifier": stub["identifier"]})
        page = self.browser.js("return tarvo.trace")
        shared = self.browser.js("return window.tarvoPlatform.shared")
        self.assertEqual(len(shared), 1, shared)
        # Without a site of its own, the build links to the page it runs in.
        site = self.server.url().split("?")[0]
        words = shared[0]["text"].split()
        self.assertTrue(words[-1].startswith(site + "#run="), shared[0]["text"])
        link = words[-1]

        work = tempfile.mkdtemp(prefix="tarvo-native-", dir=self.root)
        watched = os.path.join(work, "watch.log")
        subprocess.run([NATIVE, "--headless", "--no-java", "--frames", "800", "--data-dir",
                        os.path.join(work, "watch"), "--watch", link, "--trace", watched],
                       capture_output=True, timeout=120, check=True)
        with open(watched) as f:
            native = f.read().splitlines()
        played, span = round_lines(page)
        self.assertTrue(any(" sound " in l for l in played), "the script plays a round")
        self.assertEqual(round_lines(native, span)[0], played)

    def test_1b_the_menu_shop_and_offers_look_as_on_the_desktop(self):
        # The menu, then the shop (Store tile), back, then the offers (More Gold+).
        screens = [("menu", 300), ("shop", 400), ("offers", 520)]
        script = os.path.join(self.site, "screens.txt")
        with open(script, "w") as f:
            f.write("320 tap 180 550\n420 back\n450 tap 460 550\n")
        work = tempfile.mkdtemp(prefix="tarvo-native-", dir=self.root)
        shots = {name: os.path.join(work, name + ".png") for name, _ in screens}
        subprocess.run(
            [NATIVE, "--headless", "--no-java", "--seed", str(SEED), "--frames", "530", "--input", script,
             "--data-dir", os.path.join(work, "data")] +
            [a for name, frame in screens for a in ("--screenshot", "%d:%s" % (frame, shots[name]))],
            capture_output=True, timeout=120, check=True)
        for name, frame in screens:
            with self.subTest(name):
                self.play("seed=%d&frames=%d&input=screens.txt&nojava=1&fresh=1" % (SEED, frame + 1))
                web = pixels(base64.b64decode(self.browser.js("return tarvo.canvasPng()").split(",", 1)[1]))
                with open(shots[name], "rb") as f:
                    native = pixels(f.read())
                self.assertEqual(native.shape, web.shape)
                diff = numpy.abs(native.astype(int) - web.astype(int)).max(axis=2)
                # Beyond the renderers' edges (test_1), the two builds of the
                # text library rasterise glyphs a shade apart in weight, which
                # dense text shows: 0.6 % of the menu's pixels, 1.4 % of the
                # offers' list. Text without its kerning (the title 3 % wider)
                # differs in 5 % of the menu and 2.8 % of the offers.
                self.assertLess(diff.mean(), 3.0, name)
                self.assertLess((diff > 48).mean(), 0.02, "%s: %.2f %% of the pixels differ"
                                % (name, 100 * (diff > 48).mean()))

    def test_1c_a_message_box_has_its_words(self):
        # Without the platform part there is no network: the link below the
        # menu's tiles says so in a box.
        with open(os.path.join(self.site, "link.txt"), "w") as f:
            f.write("300 tap 320 153\n")
        self.play("seed=%d&frames=330&input=link.txt&nojava=1&fresh=1" % SEED)
        self.assertTrue([l for l in self.browser.js("return tarvo.trace") if ' message "Error"' in l])
        shot = pixels(base64.b64decode(self.browser.js("return tarvo.canvasPng()").split(",", 1)[1])).astype(int)
        white = (shot.min(axis=2) > 250)
        rows, cols = numpy.nonzero(white)
        top, bottom, left, right = rows.min(), rows.max(), cols.min(), cols.max()
        panel = shot[top:bottom, left:right]
        # The title, the text and the button's word: dark pixels on the white panel.
        dark = (panel.max(axis=2) < 120).mean()
        self.assertGreater(dark, 0.02, "an empty panel")

    def test_2_a_touch_on_play_starts_a_round_and_the_sound(self):
        self.play("nojava=1&fresh=1", until="tarvo.trace.some(l => l.endsWith(' scene Scene_MainMenu'))")
        # The browser enforces the gesture rule (see browser.py): no sound
        # before the tap, and the tap is made of touch events alone.
        audio = "Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state"
        self.assertNotEqual("running", self.browser.js("return " + audio))
        time.sleep(0.5)  # the menu's buttons come in with a short animation
        self.touch(320, 690)
        self.browser.wait_for("tarvo.trace.some(l => l.endsWith(' scene Scene_MainGame'))", 20, "the round")
        self.browser.wait_for("(%s) === 'running'" % audio, 10, "the sound")

    def touch(self, x, y):
        """A tap of touch events alone at design units (origin bottom left)."""
        at = {"x": x, "y": 1136 - y, "id": 1}
        self.browser.cdp("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [at]})
        self.browser.cdp("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def test_2f_the_back_gesture_closes_the_shop_and_stays_in_a_round(self):
        self.play("nojava=1&fresh=1", until="tarvo.trace.some(l => l.endsWith(' scene Scene_MainMenu'))")
        time.sleep(0.5)  # the menu's buttons come in with a short animation
        page = self.browser.js("return location.href")
        self.touch(180, 550)  # the Store tile
        self.browser.wait_for("tarvo.screen === 1 && history.state && history.state.tarvo", 10, "the shop's entry")
        self.browser.driver.back()
        self.browser.wait_for("tarvo.screen === 0", 10, "the shop closed by back")
        self.assertEqual(page, self.browser.js("return location.href"))
        time.sleep(0.8)
        self.touch(320, 690)  # Play
        self.browser.wait_for("tarvo.screen === 2 && history.state && history.state.tarvo", 20, "the round's entry")
        self.browser.driver.back()
        # Back changes nothing in a round: the round goes on with its entry back.
        self.browser.wait_for("history.state && history.state.tarvo === 2", 10, "the round's entry again")
        self.assertEqual(2, self.browser.js("return tarvo.screen"))
        self.assertEqual(page, self.browser.js("return location.href"))

    def test_2g_a_notch_keeps_the_game_clear_of_it(self):
        phone = Browser(390, 844, scale=3.0, mobile=True)
        try:
            phone.cdp("Emulation.setSafeAreaInsetsOverride", {"insets": {"top": 47, "bottom": 34, "left": 0, "right": 0}})
            phone.open(self.server.url("nojava=1&frames=5"))
            phone.wait_for("tarvo.done", 60, "the run")
            box = phone.js("const r = document.getElementById('canvas').getBoundingClientRect();"
                           "return [r.left, r.top, r.width, r.height]")
            self.assertEqual([0, 47, 390, 844 - 47 - 34], box)
            # The game's frame is the canvas's box, in device pixels.
            self.assertEqual([1170, 3 * (844 - 47 - 34)], phone.js("return [canvas.width, canvas.height]"))
        finally:
            phone.close()

    def test_2b_a_hidden_page_pauses_the_game(self):
        self.play("nojava=1&fresh=1", until="tarvo.trace.some(l => l.endsWith(' scene Scene_Intro'))")
        hide = """
            Object.defineProperty(document, "hidden", {configurable: true, get: () => arguments[0]});
            Object.defineProperty(document, "visibilityState", {configurable: true,
                                  get: () => arguments[0] ? "hidden" : "visible"});
            document.dispatchEvent(new Event("visibilitychange"));"""
        self.browser.js(hide, True)
        # The intro moves on to the menu after 2 s of game time; hidden, the
        # game's clock stands still however long the page keeps drawing.
        time.sleep(3.0)
        self.assertFalse(self.browser.js("return tarvo.trace.some(l => l.endsWith(' scene Scene_MainMenu'))"))
        self.browser.js(hide, False)
        self.browser.wait_for("tarvo.trace.some(l => l.endsWith(' scene Scene_MainMenu'))", 10, "the menu")

    def test_2c_downloads_go_through_the_page_with_the_desktop_caps(self):
        with open(os.path.join(self.site, "remote-small.xml"), "w") as f:
            f.write("<ads/>")
        with open(os.path.join(self.site, "remote-large.xml"), "wb") as f:
            f.write(b" " * (1024 * 1024 + 1))  # one byte over the cap
        base = "http://127.0.0.1:%d/" % self.server.port
        for name, result in [("remote-small.xml", "ok"), ("remote-missing.xml", "error"),
                             ("remote-large.xml", "error")]:
            with self.subTest(name):
                url = base + name
                self.play("nojava=1&fresh=1&ad-configure-url=" + urllib.parse.quote(url, safe=""),
                          until="tarvo.trace.some(l => l.includes(' download '))")
                self.assertIn('download "%s" %s' % (url, result),
                              [l.split(" ", 1)[1] for l in self.browser.js("return tarvo.trace")])
                stored = self.browser.js("return Module.FS.readdir('/data')")
                self.assertEqual(result == "ok", "Game_Ad_Configure.xml" in stored, stored)
                self.assertFalse([n for n in stored if ".part" in n], stored)

    def test_2d_the_platform_parts_reports_reach_the_game(self):
        self.play("frames=40&fresh=1&set-int=Gun=100")
        report = "Module.ccall('tarvo_ad_report', null, ['string', 'number', 'number'], arguments[0])"
        for name, amount, flag, balance in [
            ("JNITapjoyAdCredited", 20, 0, 120),
            ("JNISuperSonicOnOfferwallAdCredited", 3, 1, 150),  # credits count ten coins each
            ("JNISuperSonicOnOfferwallAdCredited", 3, 0, 150),  # not a credit to pay out
            ("JNIVungleOnRewardedVideoAdRewarded", 0, 0, 250),  # a watched video pays 100
            ("JNINoSuchReport", 5, 1, 250),
        ]:
            with self.subTest(name, flag=flag):
                self.browser.js(report, [name, amount, flag])
                self.assertEqual(balance, self.browser.js("return tarvo.settings().Gun"))

    def test_2e_links_open_in_a_new_tab_without_a_hold_on_the_game(self):
        self.play("frames=40&nojava=1")
        self.browser.js("window.opened = []; window.open = (...args) => { window.opened.push(args); return null; };")
        open_url = "Module.ccall('tarvo_open_url', null, ['string'], [arguments[0]])"
        self.browser.js(open_url, "https://example.test/share?u=1")
        self.browser.js(open_url, "javascript:alert(1)")
        self.assertEqual([["https://example.test/share?u=1", "_blank", "noopener,noreferrer"]],
                         self.browser.js("return window.opened"))

    def test_2h_pictures_the_browser_decodes_are_the_files_own_pixels(self):
        self.play("frames=1&nojava=1")
        decode = """
            const done = arguments[arguments.length - 1];
            (async () => {
              const bytes = new Uint8Array(arguments[0]);
              await tarvoImages.decode("/test/" + arguments[1], bytes);
              const picture = tarvoImages.take("/test/" + arguments[1]);
              if (!picture) return null;
              const sum = await crypto.subtle.digest("SHA-256", picture.pixels);
              const hex = Array.from(new Uint8Array(sum)).map((b) => b.toString(16).padStart(2, "0")).join("");
              return [picture.width, picture.height, hex, tarvoImages.take("/test/" + arguments[1])];
            })().then(done, (error) => done("threw: " + error));"""
        pictures = sorted(os.path.relpath(os.path.join(d, f), self.site)
                          for d, _, files in os.walk(os.path.join(self.site, "assets")) for f in files
                          if f.endswith(".png"))
        self.assertIn("assets/SpriteBatch/SpriteBatch.png", pictures)
        for name in pictures:
            with self.subTest(name):
                with open(os.path.join(self.site, name), "rb") as f:
                    data = f.read()
                width, height, rows, _ = png.Reader(bytes=data).asRGBA8()
                own = hashlib.sha256(b"".join(bytes(row) for row in rows)).hexdigest()
                # Straight alpha, exactly as the file has it (a premultiplied
                # copy differs wherever a pixel is partly transparent), and
                # handed out once.
                self.assertEqual([width, height, own, None],
                                 self.browser.driver.execute_async_script(decode, list(data), name))
        # What it cannot decode exactly, or at all, is left to the game.
        grey = io.BytesIO()
        png.Writer(2, 2, greyscale=True).write(grey, [[0, 255], [255, 0]])
        for name, data in [("grey.png", grey.getvalue()), ("cut.png", data[: len(data) // 2]),
                           ("text.png", b"not a picture at all")]:
            with self.subTest(name):
                self.assertIsNone(self.browser.driver.execute_async_script(decode, list(data), name))
        # One the game read itself while it was decoding is not kept.
        with open(os.path.join(self.site, "assets", "btn_home.png"), "rb") as f:
            data = f.read()
        self.browser.js("tarvoImages.peek('/test/late.png')")
        self.assertIsNone(self.browser.driver.execute_async_script(decode, list(data), "late.png"))

    def test_2i_a_bench_plays_the_desktops_game(self):
        steps = 20000
        result = subprocess.run(
            [NATIVE, "--headless", "--no-java", "--autoplay", "--seed", str(SEED), "--frames", str(steps),
             "--data-dir", os.path.join(tempfile.mkdtemp(prefix="tarvo-native-", dir=self.root), "data"),
             "--dump-settings", "--ad-configure-url", "http://127.0.0.1:9/a", "--ad-url", "http://127.0.0.1:9/b"],
            capture_output=True, text=True, timeout=120, check=True)
        native = json.loads(result.stdout.strip().splitlines()[-1])
        self.assertTrue(any(k.startswith("Hi_Score") and v > 0 for k, v in native.items()), "the rounds score")
        self.browser.open(self.server.url("bench=%d&seed=%d&nojava=1&fresh=1" % (steps, SEED)))
        self.browser.wait_for("tarvo.done", 120, "the bench")
        self.assertGreater(self.browser.js("return tarvo.stepsPerSecond"), 0)
        self.assertEqual(native, self.settled_settings())

    def test_3_a_reload_keeps_best_score_and_balance(self):
        self.play("seed=%d&frames=%d&input=round.txt&nojava=1&fresh=1&set-int=Gun=250&set-int=Hi_Score_1=9"
                  % (SEED, FRAMES))
        before = self.settled_settings()
        # With progress to lose, the browser was asked to keep it.
        self.browser.wait_for("tarvo.persisted !== null", 10, "the answer to the persistence request")
        self.assertEqual(9, before.get("Hi_Score_1"))
        self.assertGreaterEqual(before.get("Gun", 0), 250)
        self.play("frames=2&nojava=1")
        after = self.browser.js("return tarvo.settings()")
        self.assertEqual(before["Hi_Score_1"], after.get("Hi_Score_1"))
        self.assertEqual(before["Gun"], after.get("Gun"))

    def test_4_every_request_went_to_the_local_server(self):
        self.play("frames=30&nojava=1")
        self.browser.collect()
        self.assertTrue(self.browser.requests)
        for url in self.browser.requests:
            parts = urllib.parse.urlsplit(url)
            if parts.scheme in ("http", "https", "ws", "wss"):
                self.assertEqual("127.0.0.1", parts.hostname, url)

    def test_5_a_reload_without_the_server_still_starts(self):
        self.play("frames=5&nojava=1")
        self.browser.wait_for("navigator.serviceWorker.controller", 30, "the offline cache")
        port = self.server.port
        self.server.stop()
        try:
            self.play("frames=40&nojava=1", timeout=60)
            self.assertTrue(self.browser.js("return tarvo.trace.some(l => l.endsWith(' scene Scene_Intro'))"))
        finally:
            type(self).server = Server(self.site, port)

    def test_6_a_store_the_browser_refuses_leaves_the_run_on_memory(self):
        # The browser turns the database down, as in a private window or
        # over quota.
        refuse = self.browser.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": """
            Object.defineProperty(window, "indexedDB", {value: {open() {
                const request = {};
                setTimeout(() => {
                    request.error = new DOMException("refused", "QuotaExceededError");
                    request.onerror.call(request, {preventDefault() {}});
                });
                return request;
            }}});"""})
        try:
            self.browser.collect()
            self.browser.console.clear()
            self.play("frames=60&nojava=1&set-int=Gun=5")
            self.assertFalse(self.browser.js("return tarvo.storeKept"))
            self.assertEqual(5, self.browser.js("return tarvo.settings().Gun"))
            self.browser.collect()
            said = [l for l in self.browser.console if "the browser does not keep them" in l]
            self.assertEqual(1, len(said), self.browser.console)
            # The player is told on the page, not only in the console.
            self.assertEqual("Progress will not be kept in this browser",
                             self.browser.js("const l = document.getElementById('line'); return l.hidden ? '' : l.textContent"))
        finally:
            self.browser.cdp("Page.removeScriptToEvaluateOnNewDocument", {"identifier": refuse["identifier"]})

    def test_7_a_bad_address_value_stops_the_run_with_one_line(self):
        for query, words in [
            ("seed=", "--seed"),
            ("seed=abc", 'bad value for --seed: "abc"'),
            ("frames=-1", 'bad value for --frames: "-1"'),
            ("frames=99999999999999999999", "--frames"),
            ("bench=99999999999999999999", "--bench"),
            ("input=%00", "--input"),
            ("input=index.html", "--input"),
            ("input=./", "--input"),
            ("input=http%3A%2F%2Fexample.test%2Fround.txt", "--input"),
            ("input=missing.txt", 'cannot read "missing.txt"'),
        ]:
            with self.subTest(query):
                self.browser.open(self.server.url("nojava=1&" + query))
                self.browser.wait_for("tarvo.stopped", 30, query)
                message = self.browser.js("return tarvo.stopped")
                self.assertIn(words, message)
                self.assertNotIn("\n", message)
                self.assertEqual(message, self.browser.js("return document.getElementById('note').textContent"))
                self.assertTrue(self.browser.js("return !document.getElementById('note').hidden"))
                time.sleep(0.3)
                self.assertEqual(0, self.browser.js("return tarvo.frame"), "no game runs")
        # No frames at all is what the desktop's --frames 0 is: a run that ends at once.
        self.browser.open(self.server.url("nojava=1&frames=0"))
        self.browser.wait_for("tarvo.done", 30, "frames=0")
        self.assertIsNone(self.browser.js("return tarvo.stopped"))
        self.assertEqual("The run ended after 0 frames.",
                         self.browser.js("return document.getElementById('note').textContent"))

    def test_8_the_first_load_shows_progress_and_fetches_the_music_behind_the_menu(self):
        # A first visit: a browser of its own, with nothing kept.
        shared = self.browser
        self.browser = Browser(640, 1136)
        try:
            self.first_load()
        finally:
            self.browser.close()
            self.browser = shared

    def first_load(self):
        QuietHandler.asked.clear()
        # (Seed 7's menu plays "bg_night", not the first track of the list.)
        self.play("seed=%d&nojava=1&fresh=1" % SEED, until="tarvo.allFilesMs !== null")
        cover, first, menu = self.browser.js("return [tarvo.coverMs, tarvo.firstPictureMs, tarvo.menuFilesMs]")
        self.assertIsNotNone(cover)
        self.assertLess(cover, first, "the page's picture shows before the game's")
        # The bar counted the bytes of the game and the first screens' files.
        site = json.loads(self.browser.js("return document.getElementById('site').textContent"))
        later = sum(site["files"]["assets/" + n]["size"] for n in site["groups"]["later"])
        self.assertEqual(self.browser.js("return tarvo.total"), self.browser.js("return tarvo.loaded") - later)
        asked = [p for p in QuietHandler.asked if p.startswith("/assets/")]
        tracks = [p for p in asked if "/Sound/bg_" in p]
        self.assertEqual(5, len(tracks), asked)
        self.assertGreater(asked.index(tracks[0]), asked.index("/assets/SpriteBatch/SpriteBatch.png"), asked)
        # The track the menu started came first, fetched the moment the menu asked.
        menu_track = [l.split(" ")[2] for l in self.browser.js("return tarvo.trace") if " music " in l][0]
        self.assertEqual("/assets/" + json.loads(menu_track), tracks[0])
        # The music's requests came after the menu's files were all in.
        self.assertLess(menu, self.browser.js(
            "return Math.min(...performance.getEntriesByType('resource')"
            ".filter(e => e.name.includes('/Sound/bg_')).map(e => e.startTime))"))
        # Each file was fetched once, the offline copy included.
        self.browser.wait_for("navigator.serviceWorker.controller", 30, "the offline copy")
        time.sleep(0.5)
        twice = [p for p in set(QuietHandler.asked) if QuietHandler.asked.count(p) > 1 and
                 (p.startswith("/assets/") or p.startswith("/tarvoleap."))]
        self.assertEqual([], twice)

    def test_8c_a_slow_first_visit_plays_the_same_intro_and_menu(self):
        # On a slow phone network every file the intro and the menu read is
        # there when they read it: the same trace and the same menu (with its
        # background and sheet) as the desktop's, and no file missed.
        frames = 300
        script = os.path.join(self.site, "idle.txt")
        with open(script, "w") as f:
            f.write("")
        work = tempfile.mkdtemp(prefix="tarvo-native-", dir=self.root)
        lines, _, picture = native_run(work, SEED, frames + 1, script, frames)
        phone = Browser(640, 1136)
        try:
            phone.cdp("Network.enable")
            phone.cdp("Network.setCacheDisabled", {"cacheDisabled": True})
            phone.cdp("Network.emulateNetworkConditions", {
                "offline": False, "latency": 300, "downloadThroughput": 1.6e6 / 8, "uploadThroughput": 1.6e6 / 8})
            phone.open(self.server.url("trace=1&seed=%d&frames=%d&input=idle.txt&nojava=1&fresh=1"
                                       % (SEED, frames + 1)))
            phone.wait_for("tarvo.done", 120, "the slow first visit")
            web_lines = compared(phone.js("return tarvo.trace"))
            web = pixels(base64.b64decode(phone.js("return tarvo.canvasPng()").split(",", 1)[1]))
            phone.collect()
            # (The music comes behind the menu by design: a track waits for its file.)
            missed = [l for l in phone.console if "cannot " in l and "/Sound/bg_" not in l]
            self.assertEqual([], missed)
        finally:
            phone.close()
        self.assertEqual([l for l in compared(lines) if int(l.split(" ", 1)[0]) <= frames], web_lines)
        diff = numpy.abs(pixels(picture).astype(int) - web.astype(int)).max(axis=2)
        self.assertLess((diff > 48).mean(), 0.02, "%.2f %% of the pixels differ" % (100 * (diff > 48).mean()))

    def test_8b_the_pages_picture_is_the_games_first(self):
        # On a phone's network the page's own picture shows long before the
        # game's code is in; the game's first frame then takes its place
        # without a jump.
        phone = Browser(390, 844)
        try:
            phone.cdp("Network.enable")
            phone.cdp("Network.emulateNetworkConditions", {
                "offline": False, "latency": 150, "downloadThroughput": 9e6 / 8, "uploadThroughput": 9e6 / 8})
            phone.open(self.server.url("nojava=1&fresh=1&frames=2"))
            phone.wait_for("tarvo.coverMs !== null", 20, "the page's picture")
            self.assertIsNone(phone.js("return tarvo.firstPictureMs"), "the game drew first")
            self.assertGreater(phone.js("return tarvo.loaded"), 0)
            self.assertLess(phone.js("return tarvo.loaded"), phone.js("return tarvo.total"))
            phone.js("document.getElementById('progress').hidden = true")
            cover = pixels(phone.driver.get_screenshot_as_png()).astype(int)
            phone.wait_for("tarvo.done", 60, "the game's first frames")
            game = pixels(phone.driver.get_screenshot_as_png()).astype(int)
            diff = numpy.abs(cover - game).max(axis=2)
            self.assertLess((diff > 48).mean(), 0.005)
        finally:
            phone.close()

    def test_8d_the_start_asks_the_gpu_and_the_database_only_for_what_it_uses(self):
        # Each WebGL extension enabled and each database opened on the way
        # to the first frame is a round trip the player waits for: the
        # renderer uses no extension, and only the settings live in a
        # database. The game's picture is still the desktop's (test_1b).
        fresh = Browser(390, 844, scale=3.0, mobile=True)
        try:
            fresh.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": """
                window.asked = {contexts: [], extensions: [], databases: []};
                const getContext = HTMLCanvasElement.prototype.getContext;
                HTMLCanvasElement.prototype.getContext = function (type, attributes) {
                    const context = getContext.call(this, type, attributes);
                    if (context && !asked.contexts.includes(context)) asked.contexts.push(context);
                    return context;
                };
                const getExtension = WebGLRenderingContext.prototype.getExtension;
                WebGLRenderingContext.prototype.getExtension = function (name) {
                    asked.extensions.push(name);
                    return getExtension.call(this, name);
                };
                const open = IDBFactory.prototype.open;
                IDBFactory.prototype.open = function (name, version) {
                    asked.databases.push(name);
                    return version === undefined ? open.call(this, name) : open.call(this, name, version);
                };"""})
            fresh.open(self.server.url("nojava=1&fresh=1&frames=3"))
            fresh.wait_for("tarvo.done", 60, "the first frames")
            self.assertIsNotNone(fresh.js("return tarvo.firstPictureMs"))
            self.assertEqual([1, [], ["/data"]], fresh.js(
                "return [asked.contexts.length, asked.extensions, asked.databases]"))
        finally:
            fresh.close()

    def test_9_an_update_fetches_only_what_changed(self):
        self.play("frames=5&nojava=1")
        self.browser.wait_for("navigator.serviceWorker.controller", 30, "the offline copy")
        worker = os.path.join(self.site, "sw.js")
        with open(worker) as f:
            old_worker = f.read()
        track = os.path.join(self.site, "assets", "Sound", "bg_snow.mp3")
        with open(track, "rb") as f:
            old_track = f.read()
        try:
            # A new version in which one track changed.
            with open(track, "ab") as f:
                f.write(b"\0" * 16)
            name = '"assets/Sound/bg_snow.mp3": "'
            start = old_worker.index(name) + len(name)
            new_worker = old_worker[:start] + "0000000000000000" + old_worker[start + 16:]
            new_worker = new_worker.replace('const VERSION = "', 'const VERSION = "new', 1)
            with open(worker, "w") as f:
                f.write(new_worker)
            QuietHandler.asked.clear()
            self.play("frames=5&nojava=1")
            self.browser.wait_for("!document.getElementById('line').hidden", 30, "the new version's line")
            self.assertIn("new version", self.browser.js("return document.getElementById('line').textContent"))
            fetched = sorted(set(p for p in QuietHandler.asked if p not in ("/sw.js",)))
            self.assertEqual(["/assets/Sound/bg_snow.mp3"], fetched)
        finally:
            with open(worker, "w") as f:
                f.write(old_worker)
            with open(track, "wb") as f:
                f.write(old_track)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    SITE, NATIVE = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=[sys.argv[0], "-v"] + sys.argv[3:])  # then the tests to run, if only some
