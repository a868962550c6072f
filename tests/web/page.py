"""The page as the tests see it: the DOM conventions the page keeps for the scene."""

import time

from selenium.common.exceptions import StaleElementReferenceException
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

WAIT = 5.0
# The close box has no DOM convention of its own: the page names it so.
CLOSE_BOX = ".closebox[aria-label='Close']"


def plain(text):
    """A node's text as shown: mnemonic marks dropped."""
    return text.replace("&&", "\0").replace("&", "").replace("\0", "&").strip()


class Page:
    def __init__(self, driver):
        self.driver = driver

    def body(self, name):
        return self.driver.execute_script(f"return document.body.dataset.{name} || ''")

    def wait_ready(self, timeout):
        self.until(lambda: self.body("ready") == "1", timeout, "the first scene was never shown")

    def until(self, condition, timeout=WAIT, message="the page never got there"):
        # A node's element may be redrawn between finding it and reading it.
        wait = WebDriverWait(self.driver, timeout, poll_frequency=0.02,
                             ignored_exceptions=[StaleElementReferenceException])
        return wait.until(lambda _: condition(), message)

    def scenes(self):
        return int(self.body("scenes") or 0)

    def settle(self, action, answer=1.0, quiet=0.15):
        """Does `action`, then waits for the scenes it brings to stop coming.

        An action may change nothing (a click on the focused field), so a
        scene that does not come within `answer` seconds is not waited for.
        """
        before = self.scenes()
        action()
        since = time.monotonic()
        while self.scenes() == before and time.monotonic() - since < answer:
            time.sleep(0.02)
        last, since = self.scenes(), time.monotonic()
        while time.monotonic() - since < quiet:
            time.sleep(0.02)
            if self.scenes() != last:
                last, since = self.scenes(), time.monotonic()

    def shown(self, selector, within=None):
        return [e for e in (within or self.driver).find_elements(By.CSS_SELECTOR, selector) if e.is_displayed()]

    def one(self, selector, within=None):
        return self.until(lambda: (self.shown(selector, within) or [None])[0], message=f"nothing shows {selector}")

    def dialogs(self):
        return self.shown("[role=dialog], [role=alertdialog]")

    def dialog(self, caption):
        def find():
            for d in self.dialogs():
                captions = d.find_elements(By.CSS_SELECTOR, ":scope > .caption, .caption")
                if captions and plain(captions[0].text) == caption:
                    return d
            return None

        return self.until(find, message=f"no dialog {caption!r} shows")

    def message_box(self):
        return self.one("[role=alertdialog]")

    def control(self, ctl, within):
        return self.one(f"[data-ctl='{ctl}']", within)

    def button(self, text, within=None):
        def find():
            return next((b for b in self.shown("button", within) if plain(b.text) == text), None)

        return self.until(find, message=f"no button {text!r} shows")

    def tabs(self):
        return self.shown("[role=tab]")

    def tab(self, index):
        return self.one(f"[role=tab][data-tab='{index}']")

    def rows(self, within=None):
        return [plain(r.text) for r in self.shown("[role=option]", within)]

    def click(self, element):
        self.settle(element.click)

    def keys(self, *keys):
        self.settle(lambda: ActionChains(self.driver).send_keys(*keys).perform())

    def type_into(self, find, text):
        """Clicks the edit `find()` returns, empties it with End and Backspace, types `text`."""
        self.click(find())
        old = find().get_attribute("value") or ""
        self.keys(Keys.END, *([Keys.BACKSPACE] * len(old)))
        self.keys(text)
        self.until(lambda: find().get_attribute("value") == text,
                   message=f"the edit shows {find().get_attribute('value')!r}, not {text!r}")

    def shot(self, path):
        self.driver.save_screenshot(path)
