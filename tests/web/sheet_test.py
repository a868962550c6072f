"""The property sheet driven in a browser, checked on the page and in the hive."""

import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from control_ids import IDS
from editor_session import BrowserCase
from page import CLOSE_BOX

SHEET = "Kelvad HTTP Server Properties"
TABS = ["HTTP", "CGI", "Processes", "Logging", "Paths", "Users", "Groups", "MIME"]
IDC_HTTP_PORT, IDC_HTTP_INDEX_FILE = IDS["IDC_HTTP_PORT"], IDS["IDC_HTTP_INDEX_FILE"]
IDC_USERS_LIST = IDS["IDC_USERS_LIST"]
IDC_USER_EDITOR_NAME, IDC_USER_EDITOR_PASSWORD = IDS["IDC_USER_EDITOR_NAME"], IDS["IDC_USER_EDITOR_PASSWORD"]
USERS_TAB = TABS.index("Users")


class Sheet(BrowserCase):
    def sheet(self):
        return self.page.dialog(SHEET)

    def assert_closed_with(self, code):
        self.assertEqual(self.editor.wait(), code)
        self.page.until(lambda: self.page.body("closed") == "1", message="the page never said the editor closed")

    def open_users(self):
        self.page.click(self.page.tab(USERS_TAB))
        self.page.until(lambda: self.page.tab(USERS_TAB).get_attribute("aria-selected") == "true")

    def new_user(self, name, password):
        """Opens the user editor from the Users page and fills it; returns the editor."""
        self.page.click(self.page.button("New User...", self.sheet()))
        editor = self.page.dialog("New/Edit User")
        def field(ctl):
            return lambda: self.page.control(ctl, editor)

        self.page.type_into(field(IDC_USER_EDITOR_NAME), name)
        self.assertEqual(field(IDC_USER_EDITOR_PASSWORD)().get_attribute("type"), "password")
        self.page.type_into(field(IDC_USER_EDITOR_PASSWORD), password)
        return editor

    def test_the_http_page_shows_the_stored_settings(self):
        sheet = self.sheet()
        self.assertEqual(sheet.get_attribute("role"), "dialog")
        self.assertEqual([t.text.strip() for t in self.page.tabs()], TABS)
        self.assertEqual(self.page.tab(0).get_attribute("aria-selected"), "true")
        self.assertEqual(self.page.control(IDC_HTTP_PORT, sheet).get_attribute("value"), "80")
        self.assertEqual(self.page.control(IDC_HTTP_INDEX_FILE, sheet).get_attribute("value"), "index.html")
        self.assertEqual(len(self.page.shown(".focused")), 1)

    # A browser keeps Ctrl+PgDn and Ctrl+PgUp for its own tabs.
    def test_alt_page_keys_turn_the_pages(self):
        hints = self.page.shown(".statusbar", self.sheet())[0].text
        self.assertIn("Alt+PgDn/PgUp", hints)
        self.assertNotIn("Ctrl+PgDn", hints)
        self.page.settle(lambda: ActionChains(self.page.driver).key_down(Keys.ALT).send_keys(Keys.PAGE_DOWN)
                         .key_up(Keys.ALT).perform())
        self.page.until(lambda: self.page.tab(1).get_attribute("aria-selected") == "true",
                        message="Alt+PgDn did not turn to the CGI page")
        self.page.settle(lambda: ActionChains(self.page.driver).key_down(Keys.ALT).send_keys(Keys.PAGE_UP)
                         .key_up(Keys.ALT).perform())
        self.page.until(lambda: self.page.tab(0).get_attribute("aria-selected") == "true",
                        message="Alt+PgUp did not turn back to the HTTP page")

    def test_apply_writes_the_port_typed(self):
        self.page.type_into(lambda: self.page.control(IDC_HTTP_PORT, self.sheet()), "8080")
        self.assertEqual(self.hive.query("HTTPd", "Port"), "80")  # nothing written before Apply
        self.page.click(self.page.button("Apply", self.sheet()))
        self.page.until(lambda: self.hive.query("HTTPd", "Port") == "8080", message="Apply did not write the port")
        self.assertIsNone(self.editor.process.poll())  # Apply stays

    def test_a_new_user_shows_in_the_list_and_ok_saves_it(self):
        self.open_users()
        editor = self.new_user("carol", "s3cret")
        self.page.click(self.page.button("OK", editor))
        self.page.until(lambda: editor not in self.page.dialogs(), message="the user editor stayed open")
        users = self.page.control(IDC_USERS_LIST, self.sheet())
        self.page.until(lambda: "carol" in self.page.rows(users), message="carol is not in the list")
        self.page.button("OK", self.sheet()).click()
        self.assert_closed_with(0)
        self.assertEqual(self.hive.query("Users", "Number of Users"), "1")
        self.assertEqual(self.hive.query("Users\\carol", "Password"), "s3cret")

    def test_a_refused_name_says_why_and_the_editor_stays(self):
        self.open_users()
        editor = self.new_user("a\\b", "pw")
        self.page.click(self.page.button("OK", editor))
        box = self.page.message_box()
        shown = " ".join(box.text.split())  # the text wraps to the box's width
        self.assertIn("Names cannot contain a backslash (\\).", shown)
        self.assertEqual(box.find_element(By.CSS_SELECTOR, ".caption").text.strip(), "Incorrect Format")
        self.page.click(self.page.button("OK", box))
        self.page.until(lambda: not self.page.shown("[role=alertdialog]"), message="the message box stayed")
        editor = self.page.dialog("New/Edit User")  # still open, the name as typed
        self.assertEqual(self.page.control(IDC_USER_EDITOR_NAME, editor).get_attribute("value"), "a\\b")


class Closing(BrowserCase):
    """Each way out without edits ends the editor with 0 and writes nothing."""

    def close_and_check(self, close):
        close()
        self.assertEqual(self.editor.wait(), 0)
        self.page.until(lambda: self.page.body("closed") == "1", message="the page never said the editor closed")
        self.assertEqual(self.hive.query("HTTPd", "Port"), "80")

    def test_escape(self):
        self.close_and_check(lambda: ActionChains(self.driver).send_keys(Keys.ESCAPE).perform())

    def test_cancel(self):
        self.close_and_check(lambda: self.page.button("Cancel", self.page.dialog(SHEET)).click())

    def test_the_close_box(self):
        self.close_and_check(lambda: self.page.one(CLOSE_BOX, self.page.dialog(SHEET)).click())


if __name__ == "__main__":
    unittest.main()
