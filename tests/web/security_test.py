"""What the editor's web server refuses, asked in plain HTTP without a browser."""

import base64
import http.client
import os
import unittest

from editor_session import EditorCase


class Refusals(EditorCase):
    def request(self, path, headers=None, host=None):
        connection = http.client.HTTPConnection(self.editor.host, self.editor.port, timeout=5)
        self.addCleanup(connection.close)
        headers = dict(headers or {})
        headers.setdefault("Host", host or f"127.0.0.1:{self.editor.port}")
        connection.request("GET", path, headers=headers)
        return connection.getresponse()

    def exchange_token(self):
        response = self.request(f"/?token={self.editor.token}")
        self.assertEqual(response.status, 303)
        self.assertEqual(response.getheader("Location"), "/")
        cookie = response.getheader("Set-Cookie")
        self.assertIn("HttpOnly", cookie)
        self.assertIn("SameSite=Strict", cookie)
        return cookie.split(";")[0]

    def upgrade(self, cookie, origin):
        key = base64.b64encode(os.urandom(16)).decode()
        headers = {"Cookie": cookie, "Origin": origin, "Upgrade": "websocket", "Connection": "Upgrade",
                   "Sec-WebSocket-Key": key, "Sec-WebSocket-Version": "13"}
        return self.request("/live", headers).status

    def test_without_the_cookie_nothing_is_served(self):
        for path in ["/", "/app.js", "/live"]:
            with self.subTest(path=path):
                self.assertEqual(self.request(path).status, 403)
        # Nor with a cookie the server never handed out.
        self.exchange_token()
        self.assertEqual(self.request("/", {"Cookie": "kelvad_session=" + "0" * 64}).status, 403)

    def test_a_foreign_host_is_refused_even_with_the_token(self):
        port = self.editor.port
        self.assertEqual(self.request(f"/?token={self.editor.token}", host=f"evil.example:{port}").status, 403)
        cookie = self.exchange_token()  # the refusal did not use the token up
        self.assertEqual(self.request("/", {"Cookie": cookie}, host=f"evil.example:{port}").status, 403)
        # Any port on a loopback name passes, as through an SSH tunnel.
        self.assertEqual(self.request("/", {"Cookie": cookie}, host="127.0.0.1:8080").status, 200)

    def test_the_token_is_good_once(self):
        cookie = self.exchange_token()
        self.assertEqual(self.request(f"/?token={self.editor.token}").status, 403)
        self.assertEqual(self.request("/", {"Cookie": cookie}).status, 200)

    def test_the_live_connection_needs_our_origin(self):
        cookie = self.exchange_token()
        port = self.editor.port
        for origin in ["http://evil.example", f"http://evil.example:{port}", "null", f"https://127.0.0.1:{port}"]:
            with self.subTest(origin=origin):
                self.assertEqual(self.upgrade(cookie, origin), 403)
        self.assertEqual(self.upgrade(cookie, f"http://127.0.0.1:{port}"), 101)
        # The first stays open: a second browser is turned away.
        self.assertEqual(self.upgrade(cookie, f"http://127.0.0.1:{port}"), 409)


if __name__ == "__main__":
    unittest.main()
