"""The editor on its web front end over a scratch hive, and a browser on it.

ctest passes the binaries in the environment: KELVAD_CONFIG, KELVAD_REG,
KELVAD_DEFAULT_REG (the tree a fresh hive gets) and KELVAD_WEB_OUT (where
screenshots go).
"""

import os
import select
import signal
import subprocess
import tempfile
import time
import unittest
import urllib.parse

URL_TIMEOUT = 10.0
READY_TIMEOUT = 15.0
CRASH_SIGNALS = {signal.SIGSEGV, signal.SIGABRT, signal.SIGBUS, signal.SIGFPE, signal.SIGILL}
USERS_KEY = "HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Users"


def users_reg(users):
    """A .reg text that makes `users` ({name: password}) the whole Users list."""
    lines = ["Windows Registry Editor Version 5.00", "", f"[{USERS_KEY}]", f'"Number of Users"="{len(users)}"', ""]
    for name, password in users.items():
        lines += [f"[{USERS_KEY}\\{name}]", f'"Password"="{password}"', ""]
    return "\n".join(lines) + "\n"


class Hive:
    """A hive in a temp folder, filled from the default tree and any extra .reg texts."""

    def __init__(self, extra=()):
        self.folder = tempfile.TemporaryDirectory(prefix="kelvad-web-")
        self.env = dict(os.environ, KELVAD_REGISTRY=os.path.join(self.folder.name, "registry.db"))
        self.reg("import", os.environ["KELVAD_DEFAULT_REG"])
        for index, text in enumerate(extra):
            path = os.path.join(self.folder.name, f"extra{index}.reg")
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            self.reg("import", path)

    def reg(self, *args):
        done = subprocess.run([os.environ["KELVAD_REG"], *args], env=self.env, capture_output=True, text=True)
        if done.returncode != 0:
            raise AssertionError(f"kelvad-reg {' '.join(args)}: {done.stderr.strip()}")
        return done.stdout.strip()

    def query(self, key, value):
        return self.reg("query", "HKLM\\SOFTWARE\\MELDRIX\\Kelvad" + (f"\\{key}" if key else ""), value)

    def close(self):
        self.folder.cleanup()


class Editor:
    """kelvad-config --web on a hive: its one printed URL, then its exit."""

    def __init__(self, hive):
        self.started = time.monotonic()
        self.process = subprocess.Popen([os.environ["KELVAD_CONFIG"], "--web"], env=hive.env,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.url = self._read_url()
        parts = urllib.parse.urlsplit(self.url)
        self.host, self.port = parts.hostname, parts.port
        self.token = urllib.parse.parse_qs(parts.query)["token"][0]
        self.killed = False

    def _read_url(self):
        ready, _, _ = select.select([self.process.stdout], [], [], URL_TIMEOUT)
        if not ready:
            self.process.kill()
            raise AssertionError("kelvad-config --web printed no URL in time")
        line = self.process.stdout.readline().decode().strip()
        if not line.startswith("http://127.0.0.1:"):
            self.process.kill()
            raise AssertionError(f"kelvad-config --web printed {line!r}, not its URL")
        return line

    def wait(self, timeout=10.0):
        return self.process.wait(timeout)

    def stop(self):
        """Ends the editor if it still runs; returns why a crash, or None."""
        if self.process.poll() is None:
            self.killed = True
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        code = self.process.returncode
        stderr = self.process.stderr.read().decode(errors="replace")
        self.process.stdout.close()
        self.process.stderr.close()
        if code < 0 and (-code in CRASH_SIGNALS or not self.killed):
            return f"the editor died of signal {-code}: {stderr.strip()}"
        # The sanitizer build reports and may go on: its report is the crash.
        if "Sanitizer" in stderr or "runtime error:" in stderr:
            return f"the sanitizers reported: {stderr.strip()}"
        return None


def chromium():
    # Imported here so that the plain HTTP cases run without a browser.
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service

    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for arg in ["--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=1280,900"]:
        options.add_argument(arg)
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


class EditorCase(unittest.TestCase):
    """Each case: a scratch hive, the editor on it; teardown fails on a crash."""

    extra_reg = ()

    def setUp(self):
        self.hive = Hive(self.extra_reg)
        self.addCleanup(self.hive.close)
        self.editor = Editor(self.hive)
        self.addCleanup(self._stop_editor)

    def _stop_editor(self):
        crash = self.editor.stop()
        if crash:
            self.fail(crash)


class BrowserCase(EditorCase):
    """An EditorCase with headless chromium on the page, its first scene shown."""

    def setUp(self):
        super().setUp()
        from page import Page

        self.driver = chromium()
        self.addCleanup(self.driver.quit)
        self.driver.get(self.editor.url)
        self.page = Page(self.driver)
        self.page.wait_ready(READY_TIMEOUT)
