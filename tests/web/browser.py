"""Debian's headless Chromium, driven over WebDriver, kept off every address
but 127.0.0.1, with the page's console and its requests recorded."""
import json
import shutil
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

CHROMIUM = "/usr/bin/chromium"
DRIVER = "/usr/bin/chromedriver"


class Browser:
    def __init__(self, width=640, height=1136, scale=1.0, mobile=False):
        self.profile = tempfile.mkdtemp(prefix="tarvo-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for flag in [
            "--headless=new",
            "--no-sandbox",
            "--disable-dev-shm-usage",
            '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
            "--disable-background-networking",
            "--disable-component-update",
            "--no-first-run",
            "--no-default-browser-check",
            "--disable-sync",
            "--disable-features=Translate,OptimizationHints,MediaRouter",
            "--enable-unsafe-swiftshader",
            "--use-angle=swiftshader",
            "--autoplay-policy=document-user-activation-required",
            "--user-data-dir=" + self.profile,
            "--window-size=%d,%d" % (width, height),
        ]:
            options.add_argument(flag)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
        self.driver = webdriver.Chrome(service=Service(DRIVER), options=options)
        self.driver.set_script_timeout(120)
        # The page's shape exactly, whatever the window's frame takes.
        self.cdp("Emulation.setDeviceMetricsOverride",
                 {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": mobile})
        if mobile:
            self.cdp("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        self.console = []
        self.requests = []

    def cdp(self, command, params=None):
        return self.driver.execute_cdp_cmd(command, params or {})

    def open(self, url):
        self.driver.get(url)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def wait_for(self, condition_js, timeout=60.0, what="the page"):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.js("return !!(" + condition_js + ")"):
                return
            time.sleep(0.05)
        self.collect()
        raise AssertionError("timed out waiting for %s: %s\nconsole:\n%s"
                             % (what, condition_js, "\n".join(self.console[-30:])))

    def collect(self):
        """Moves the console lines and the requests logged so far into
        self.console and self.requests."""
        for entry in self.driver.get_log("browser"):
            self.console.append(entry["message"])
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] == "Network.requestWillBeSent":
                self.requests.append(message["params"]["request"]["url"])

    def close(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)
