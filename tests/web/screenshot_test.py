"""Pictures of the page for README: the HTTP page, and the Users page with two users."""

import os
import unittest

from control_ids import IDS
from editor_session import BrowserCase, users_reg

USERS_TAB = 5
IDC_USERS_LIST = IDS["IDC_USERS_LIST"]


class Screenshots(BrowserCase):
    extra_reg = (users_reg({"alice": "a1", "bob": "b2"}),)

    def save(self, name):
        folder = os.environ["KELVAD_WEB_OUT"]
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, name)
        self.page.shot(path)
        self.assertGreater(os.path.getsize(path), 0)

    def test_the_http_and_users_pages(self):
        self.save("web-http.png")
        self.page.click(self.page.tab(USERS_TAB))
        users = self.page.control(IDC_USERS_LIST, self.page.dialog("Kelvad HTTP Server Properties"))
        self.page.until(lambda: self.page.rows(users)[:2] == ["alice", "bob"], message="the users are not listed")
        self.save("web-users.png")


if __name__ == "__main__":
    unittest.main()
