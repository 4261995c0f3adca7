"""The loopback world's account service and router, called as the client
calls them (JSON over HTTPS with the world's own authority)."""
import json
import os
import socket
import ssl
import tempfile
import time
import unittest
import urllib.error
import urllib.request

from loopback import account_service, ca, tickets
from loopback.accounts import AccountStore
from loopback.https import JsonService
from loopback.router import Router


class Services(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        ca_file, cert, key = ca.make_authority(cls.dir.name)
        cls.cert, cls.key_file = cert, key
        cls.context = ssl.create_default_context(cafile=ca_file)
        cls.store = AccountStore()
        cls.key, cls.service_token = tickets.make_secrets(os.path.join(cls.dir.name, "secrets.json"))
        cls.accounts = JsonService("accounts", account_service.routes(cls.store, lambda _: None), cert, key,
                                   lambda _: None)
        cls.leaders = {}  # account id -> (leader id, leader name), as the social server would say
        cls.parties = {}  # account id -> the party, as the social server would say
        cls.router = Router(cls.store, cls.key, cls.service_token, lambda _: None, cls.leaders.get, cls.parties.get)
        cls.router.game_address = "127.0.0.1:7777"
        cls.router_service = JsonService("router", cls.router.routes(), cert, key, lambda _: None)
        cls.accounts.start()
        cls.router_service.start()

    @classmethod
    def tearDownClass(cls):
        cls.accounts.stop()
        cls.router_service.stop()
        cls.dir.cleanup()

    def post(self, base, path, body, token=None):
        request = urllib.request.Request(base + path, data=json.dumps(body).encode("utf-8"), method="POST",
                                         headers={"Content-Type": "application/json"})
        if token is not None:
            request.add_header("Authorization", "Bearer " + token)
        try:
            with urllib.request.urlopen(request, context=self.context, timeout=10) as reply:
                return reply.status, json.loads(reply.read())
        except urllib.error.HTTPError as failure:
            return failure.code, json.loads(failure.read())

    def test_a_guest_upgrades_and_then_signs_in_with_its_new_name(self):
        status, guest = self.post(self.accounts.url, "/guest", {})
        self.assertEqual(status, 200)
        self.assertTrue(guest["display_name"].startswith("Guest-"))
        status, upgraded = self.post(self.accounts.url, "/upgrade-guest",
                                     {"new_username": "Ashfall", "password": "correct horse", "token":
                                      guest["access_token"]})
        self.assertEqual((status, upgraded["success"]), (200, True))
        _, again = self.post(self.accounts.url, "/upgrade-guest",
                             {"new_username": "Other", "password": "correct horse",
                              "token": upgraded["access_token"]})
        self.assertEqual(again, {"success": False, "error": "This account is not a guest"})
        status, signed_in = self.post(self.accounts.url, "/login",
                                      {"username": "ashfall", "password": "correct horse"})
        self.assertEqual((status, signed_in["display_name"]), (200, "Ashfall"))
        status, refused = self.post(self.accounts.url, "/login", {"username": "Ashfall", "password": "wrong one"})
        self.assertEqual((status, refused), (401, {"error": "Invalid username or password"}))

    def test_registration_checks_in_the_sign_in_forms_order(self):
        cases = [
            ({"username": "ab", "password": "long enough"}, "Username must be 3-32 characters"),
            ({"username": "Cinder", "password": "short"}, "Password must be at least 8 characters"),
            ({"username": "Cinder", "password": "long enough"}, None),
            ({"username": "CINDER", "password": "long enough"}, "Username already taken"),
        ]
        for body, error in cases:
            _, reply = self.post(self.accounts.url, "/register", body)
            if error is None:
                self.assertTrue(reply["success"], body)
                self.assertIn("access_token", reply)
            else:
                self.assertEqual(reply, {"success": False, "error": error}, body)

    def test_the_settings_change_the_display_name_and_set_a_password(self):
        _, account = self.post(self.accounts.url, "/register", {"username": "Ember", "password": "long enough"})
        token = account["access_token"]
        cases = [
            ({"display_name": "  ab  "}, {"error": "Name must be 3-20 characters"}),
            ({"display_name": "a b c"}, {"error": "Only letters, numbers, _ and - allowed"}),
            ({"display_name": "Ember_Two"}, {"display_name": "Ember_Two"}),
        ]
        for body, expected in cases:
            self.assertEqual(self.post(self.accounts.url, "/account/display-name", body, token)[1], expected)
        self.assertEqual(self.post(self.accounts.url, "/account/set-password", {"password": "new secret!"}, token)[1],
                         {"success": True})
        self.assertEqual(self.post(self.accounts.url, "/login", {"username": "Ember", "password": "new secret!"})[0],
                         200)
        self.assertIn("error", self.post(self.accounts.url, "/account/display-name", {"display_name": "Nope"},
                                         "not-a-token")[1])

    def test_discord_is_not_available_here(self):
        _, reply = self.post(self.accounts.url, "/oauth/discord/authorize", {"action": "login", "origin": None})
        self.assertEqual(reply, {"error": "Discord sign-in is not available here"})
        _, poll = self.post(self.accounts.url, "/oauth/discord/poll", {"state": ""})
        self.assertEqual(poll["status"], "error")

    def test_the_router_needs_a_signed_in_player_and_the_server_its_token(self):
        status, _ = self.post(self.router_service.url, "/instance", {"instance_type": "hideout"}, "stolen")
        self.assertEqual(status, 401)
        _, guest = self.post(self.accounts.url, "/guest", {})
        token = guest["access_token"]
        self.assertEqual(self.post(self.router_service.url, "/intro-status", {}, token)[1],
                         {"has_completed_intro": False})
        status, ticket = self.post(self.router_service.url, "/instance", {"instance_type": "intro"}, token)
        self.assertEqual((status, ticket["address"]), (200, "127.0.0.1:7777"))
        self.assertTrue(ticket["token"].startswith("v1."))
        # The intro lands in the hideout and counts as done.
        self.assertEqual(self.post(self.router_service.url, "/intro-status", {}, token)[1],
                         {"has_completed_intro": True})
        account = self.store.account_for_token(token)
        request = {"player": account.id, "instance": "raid", "loadout": "custom", "map": "abandoned_settlement"}
        self.assertEqual(self.post(self.router_service.url, "/server/ticket", request, token)[0], 401)
        status, grant = self.post(self.router_service.url, "/server/ticket", request, self.service_token)
        self.assertEqual(status, 200)
        payload = json.loads(bytes.fromhex(grant["token"].split(".")[1]))
        self.assertEqual((payload["player"], payload["instance"], payload["loadout"]), (account.id, "raid", "custom"))

    def test_a_party_member_joins_only_the_hideout_of_the_leader_it_follows(self):
        _, guest = self.post(self.accounts.url, "/guest", {})
        token = guest["access_token"]
        account = self.store.account_for_token(token)
        cases = [
            ({"leader_id": 9001}, None, 403),  # in no party
            ({"leader_id": 9001}, (9002, "Rook"), 403),  # another leader
            ({"leader_id": "9001"}, (9001, "Vex"), 400),
            ({"leader_id": True}, (9001, "Vex"), 400),
            ({}, (9001, "Vex"), 400),
        ]
        for body, leader, status in cases:
            self.leaders.pop(account.id, None)
            if leader is not None:
                self.leaders[account.id] = leader
            self.assertEqual(self.post(self.router_service.url, "/join-hideout", body, token)[0], status, body)
        self.leaders[account.id] = (9001, "Vex")
        self.assertEqual(self.post(self.router_service.url, "/join-hideout", {"leader_id": 9001}, "stolen")[0], 401)
        status, ticket = self.post(self.router_service.url, "/join-hideout", {"leader_id": 9001}, token)
        self.assertEqual((status, ticket["address"]), (200, "127.0.0.1:7777"))
        payload = json.loads(bytes.fromhex(ticket["token"].split(".")[1]))
        self.assertEqual((payload["player"], payload["instance"], payload["host"], payload["host_name"]),
                         (account.id, "hideout", 9001, "Vex"))
        # The player's own hideout names no host.
        _, own = self.post(self.router_service.url, "/instance", {"instance_type": "hideout"}, token)
        self.assertNotIn("host", json.loads(bytes.fromhex(own["token"].split(".")[1])))

    def test_the_game_server_reads_a_players_party_with_its_token_only(self):
        party = {"leader_id": 1001, "members": [{"player_id": 1001, "display_name": "Ash", "scripted": False},
                                                {"player_id": 9001, "display_name": "Vex", "scripted": True}]}
        self.parties[1001] = party
        url = self.router_service.url
        self.assertEqual(self.post(url, "/server/party", {"player": 1001}, "stolen")[0], 401)
        self.assertEqual(self.post(url, "/server/party", {"player": "1001"}, self.service_token)[0], 400)
        self.assertEqual(self.post(url, "/server/party", {"player": 1001}, self.service_token), (200, {"party": party}))
        self.assertEqual(self.post(url, "/server/party", {"player": 1002}, self.service_token),
                         (200, {"party": None}))

    def test_an_idle_connection_is_closed(self):
        service = JsonService("idle", {}, self.cert, self.key_file, lambda _: None, idle_timeout=0.3)
        service.start()
        try:
            with socket.create_connection(("127.0.0.1", service.port), timeout=10) as idle:
                started = time.monotonic()
                self.assertEqual(idle.recv(1), b"")  # closed without a word, not held
                self.assertLess(time.monotonic() - started, 5)
        finally:
            service.stop()

    def test_a_request_that_trickles_in_is_cut_off_at_its_deadline(self):
        # A byte every 0.1 s never leaves the connection idle for the idle
        # time-out; only the request's own deadline ends it.
        service = JsonService("trickle", {}, self.cert, self.key_file, lambda _: None, idle_timeout=2.0,
                              request_deadline=0.5)
        service.start()
        try:
            with socket.create_connection(("127.0.0.1", service.port), timeout=10) as raw:
                with self.context.wrap_socket(raw, server_hostname="127.0.0.1") as tls:
                    tls.settimeout(0.1)  # each byte is followed by a wait of this long for the close
                    started = time.monotonic()
                    request = b"POST /guest HTTP/1.1\r\nX-Padding: " + b"a" * 100
                    closed_after = None
                    for byte in request:
                        try:
                            tls.sendall(bytes([byte]))
                            if tls.recv(1) == b"":
                                closed_after = time.monotonic() - started
                        except TimeoutError:
                            pass  # still open
                        except (ConnectionError, ssl.SSLError):
                            closed_after = time.monotonic() - started
                        if closed_after is not None:
                            break
                    self.assertIsNotNone(closed_after, "the trickling request was held to its end")
                    self.assertLess(closed_after, 3.0)
        finally:
            service.stop()

    def test_bodies_that_are_not_json_objects_are_refused(self):
        request = urllib.request.Request(self.accounts.url + "/guest", data=b"[1, 2", method="POST")
        with self.assertRaises(urllib.error.HTTPError) as refused:
            urllib.request.urlopen(request, context=self.context, timeout=10)
        self.assertEqual(refused.exception.code, 400)


if __name__ == "__main__":
    unittest.main()
