"""The editor in a browser on 100,000 users: the start, and each key's and
click's round trip from the event to the paint after the scene it brought.

Beside them, in the same run: the terminal's start (kelvad-config in a
pseudo-terminal, as editor-bench does it), and the floor, the browser's own
time from a key event to the next paint with nothing sent. Prints figures,
asserts none.

    /usr/bin/python3 bench/web/web_bench.py KELVAD_CONFIG KELVAD_REG DEFAULT_REG
"""

import fcntl
import os
import pty
import re
import select
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "web"))

USERS = 100_000
DOWNS, CLICKS = 200, 50
USERS_TAB = 5
QUIET = 0.05  # a burst of screen output is over after this long without a byte

# Run before the page's own script: the moment the page says it is ready,
# and the paint that follows.
READY_PROBE = """
new MutationObserver((changes, observer) => {
  if (document.body && document.body.dataset.ready === "1") {
    window.benchReady = performance.timeOrigin + performance.now();
    requestAnimationFrame(() => { window.benchPainted = performance.timeOrigin + performance.now(); });
    observer.disconnect();
  }
}).observe(document, {subtree: true, attributes: true, attributeFilter: ["data-ready"]});
"""

# A key that reaches nothing of the page's: the browser's own event-to-paint.
FLOOR_PROBE = """
window.benchFloor = [];
window.benchSwallow = (event) => {
  event.stopImmediatePropagation();
  event.preventDefault();
  if (event.type !== arguments[0][0]) return;
  const sent = event.timeStamp;
  requestAnimationFrame(() => window.benchFloor.push({sent, painted: performance.now()}));
};
for (const name of arguments[0]) window.addEventListener(name, window.benchSwallow, true);
"""
FLOOR_END = """
for (const name of arguments[0]) window.removeEventListener(name, window.benchSwallow, true);
return window.benchFloor;
"""


def users_tree(folder):
    path = os.path.join(folder, "users.reg")
    key = "HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Users"
    with open(path, "w", encoding="utf-8") as f:
        f.write(f'Windows Registry Editor Version 5.00\n\n[{key}]\n"Number of Users"="{USERS}"\n\n')
        for i in range(USERS):
            f.write(f'[{key}\\user{i:06d}]\n"Password"="pw{i}"\n\n')
    return path


def terminal_start_ms(config, env):
    """From fork to the last byte of the burst that drew the sheet."""
    started = time.monotonic()
    pid, master = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
        os.execve(config, [config], dict(env, TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8"))
    seen, last = b"", started
    try:
        while True:
            ready, _, _ = select.select([master], [], [], QUIET)
            if ready:
                seen += os.read(master, 65536)
                last = time.monotonic()
                continue
            text = re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]|\x1b[()][A-Z0-9]|\x1b.", b"", seen)
            if b"Properties" in text and b"Cancel" in text:
                return (last - started) * 1000
            if time.monotonic() - started > 60:
                raise RuntimeError("the terminal never showed the sheet")
    finally:
        os.kill(pid, 9)
        os.waitpid(pid, 0)
        os.close(master)


def round_trips(page, act, count):
    """Does `act(i)` count times, one at a time, each waiting for its paint.

    A click sends a press and a release: its figure is the press's, which
    moves the selection; the release changes nothing.
    """
    driver = page.driver
    trips = []
    for i in range(count):
        n = driver.execute_script("return window.kelvadTimings.length")
        act(i)
        page.until(lambda: driver.execute_script(
            "const t = window.kelvadTimings[arguments[0]]; return !!t && t.painted !== null", n), 10)
        t = driver.execute_script("return window.kelvadTimings[arguments[0]]", n)
        trips.append(t["painted"] - t["sent"])
    return trips


def floor(page, events, act, count):
    """The browser's own time from the first of `events` to the next paint, all of them swallowed: nothing is sent."""
    driver = page.driver
    driver.execute_script(FLOOR_PROBE, events)
    for i in range(count):
        act(i)
        page.until(lambda: driver.execute_script("return window.benchFloor.length") > i)
    times = driver.execute_script(FLOOR_END, events)
    return [t["painted"] - t["sent"] for t in times]


def figures(name, values):
    values = sorted(values)
    p95 = values[min(len(values) - 1, int(round(0.95 * (len(values) - 1))))]
    print(f"  {name:<34} median {statistics.median(values):7.2f}  p95 {p95:7.2f}  max {values[-1]:7.2f} ms"
          f"  ({len(values)})")


def main(config, reg, default_reg):
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.keys import Keys

    from control_ids import IDS
    from editor_session import chromium
    from page import Page

    with tempfile.TemporaryDirectory(prefix="kelvad-web-bench-") as folder:
        env = dict(os.environ, KELVAD_REGISTRY=os.path.join(folder, "registry.db"))
        for path in (default_reg, users_tree(folder)):
            subprocess.run([reg, "import", path], env=env, check=True)
        print(f"kelvad-config on {USERS:,} users")
        terminal = terminal_start_ms(config, env)

        driver, editor = chromium(), None
        try:
            driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": READY_PROBE})
            started = time.time() * 1000
            editor = subprocess.Popen([config, "--web"], env=env, stdout=subprocess.PIPE)
            url = editor.stdout.readline().decode().strip()
            driver.get(url)
            page = Page(driver)
            page.wait_ready(60)
            page.until(lambda: driver.execute_script("return window.benchPainted !== undefined"))
            ready, painted = driver.execute_script("return [window.benchReady, window.benchPainted]")

            print("the start, from the process's start:")
            print(f"  {'terminal: the sheet drawn':<34} {terminal:8.1f} ms")
            print(f"  {'web: data-ready':<34} {ready - started:8.1f} ms")
            print(f"  {'web: its first paint':<34} {painted - started:8.1f} ms")

            page.click(page.tab(USERS_TAB))
            def rows():
                users = page.control(IDS["IDC_USERS_LIST"], page.dialog("Kelvad HTTP Server Properties"))
                return page.shown("[role=option]", users)

            page.click(rows()[0])
            downs = round_trips(page, lambda i: ActionChains(driver).send_keys(Keys.ARROW_DOWN).perform(), DOWNS)

            def click_row(i):
                # The rows are redrawn as the list scrolls: find them afresh.
                page.until(lambda: rows()[(i * 7) % len(rows())].click() or True)

            clicks = round_trips(page, click_row, CLICKS)
            key_floor = floor(page, ["keydown"],
                              lambda i: ActionChains(driver).send_keys(Keys.ARROW_DOWN).perform(), DOWNS)
            shown = rows()
            click_floor = floor(page, ["pointerdown", "pointerup", "mousedown", "mouseup", "click"],
                                lambda i: shown[(i * 7) % len(shown)].click(), CLICKS)
            print("event sent -> painted, on the Users page:")
            figures(f"Down, {DOWNS} times", downs)
            figures(f"a click on a row, {CLICKS} times", clicks)
            figures("floor: a key, nothing sent", key_floor)
            figures("floor: a click, nothing sent", click_floor)
        finally:
            driver.quit()
            if editor:
                editor.kill()
                editor.wait()


if __name__ == "__main__":
    main(*sys.argv[1:4])
