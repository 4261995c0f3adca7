"""The scripted friends' answers in the social server."""
import asyncio
import threading
import types
import unittest

from loopback import social


class _Account:
    id = 1001


class _Server:
    """What a session asks of its server: the player's own name."""
    store = types.SimpleNamespace(account=lambda _: types.SimpleNamespace(display_name="Ash"))


class PartyChat(unittest.TestCase):
    def session(self, members, online):
        session = social.Session(None, _Account(), None)
        session.party = {"party_id": 1, "leader_id": members[0], "members": members}
        session.online = set(online)
        return session

    def test_the_first_online_member_with_lines_answers(self):
        cases = [
            # Mara has no lines: Vex, next in the party, answers.
            ([9003, 1001, 9001], {9001, 9003}, 9001),
            ([1001, 9001, 9002], {9001, 9002}, 9001),
            # Vex is offline: Rook answers.
            ([1001, 9001, 9002], {9002}, 9002),
            # Nobody online has anything to say.
            ([1001, 9003], {9003}, None),
        ]
        for members, online, expected in cases:
            answer = self.session(members, online).party_answer()
            self.assertEqual(answer[0] if answer else None, expected, (members, online))

    def test_the_game_server_reads_the_party_with_its_scripted_members_marked(self):
        session = self.session([9001, 1001, 9002], {9001, 9002})
        session.server = _Server()
        server = social.SocialServer.__new__(social.SocialServer)
        server.sessions = {session}
        server._sessions_lock = threading.Lock()
        self.assertEqual(server.party_of(1001), {"leader_id": 9001, "members": [
            {"player_id": 9001, "display_name": "Vex", "scripted": True},
            {"player_id": 1001, "display_name": "Ash", "scripted": False},
            {"player_id": 9002, "display_name": "Rook", "scripted": True}]})
        self.assertIsNone(server.party_of(1002))
        session.party = None
        self.assertIsNone(server.party_of(1001))

    def test_a_friend_goes_round_its_lines(self):
        session = self.session([1001, 9002], {9002})
        said = [session.party_answer()[1] for _ in range(3)]
        self.assertEqual(said[0], said[2])
        self.assertNotEqual(said[0], said[1])


class ChatEcho(unittest.TestCase):
    def sent_for(self, target, party):
        session = social.Session(None, _Account(), _Server())
        session.party = party
        session.online = {9001}
        sent = []

        async def send(kind, **fields):
            sent.append((kind, fields))
        session.send = send
        session.later = lambda delay, action: None  # the friends' answers come later, not here
        asyncio.run(session.on_SendChat({"target": target, "content": "on my way"}))
        return sent

    def test_the_sender_gets_its_party_and_direct_lines_back(self):
        party = {"party_id": 1, "leader_id": 9001, "members": [9001, 1001]}
        cases = [
            ("party", {"kind": "Party"}, party, {"kind": "Party"}),
            ("direct to an online friend", {"kind": "Direct", "target_id": 9001}, None,
             {"kind": "Direct", "target_id": 9001}),
            ("direct to an offline friend", {"kind": "Direct", "target_id": 9003}, None,
             {"kind": "Direct", "target_id": 9003}),
        ]
        for name, target, in_party, echoed in cases:
            sent = self.sent_for(target, in_party)
            self.assertEqual(len(sent), 1, name)
            kind, fields = sent[0]
            self.assertEqual(kind, "MessageReceived", name)
            self.assertEqual((fields["from_id"], fields["from_name"], fields["target"], fields["content"]),
                             (1001, "Ash", echoed, "on my way"), name)

    def test_party_chat_outside_a_party_is_refused(self):
        sent = self.sent_for({"kind": "Party"}, None)
        self.assertEqual([kind for kind, _ in sent], ["Error"])
        self.assertEqual(sent[0][1]["code"], "not_in_party")



class OwnPartyStatus(unittest.TestCase):
    """The party list shows the player where the client last said it is,
    and a new place reaches the party list at once."""

    def session(self):
        server = types.SimpleNamespace(
            statuses={}, store=types.SimpleNamespace(account=lambda _: types.SimpleNamespace(display_name="Ash")))
        session = social.Session(None, _Account(), server)
        session.party = {"party_id": 1, "leader_id": 9001, "members": [9001, 1001]}
        sent = []

        async def send(kind, **fields):
            sent.append((kind, fields))
        session.send = send
        return session, sent

    @staticmethod
    def own_status(party):
        return next(m["status"] for m in party["members"] if m["user_id"] == 1001)

    def test_the_party_list_shows_the_players_real_place(self):
        cases = [
            (None, "InHideout"),
            ("InHideout", "InHideout"),
            ("InMatch", "InMatch"),
            ("InTransition", "InTransit"),
            ("Dead", "Dead"),
            ("Online", "InHideout"),
        ]
        for told, shown in cases:
            session, sent = self.session()
            if told is not None:
                asyncio.run(session.on_StatusUpdate({"status": told, "activity": None}))
                self.assertEqual([kind for kind, _ in sent], ["PartyUpdate"], told)
                self.assertEqual(self.own_status(sent[0][1]["party"]), shown, told)
            self.assertEqual(self.own_status(session.party_record()), shown, told)

    def test_outside_a_party_a_new_place_is_only_kept(self):
        session, sent = self.session()
        session.party = None
        asyncio.run(session.on_StatusUpdate({"status": "InMatch", "activity": None}))
        self.assertEqual(sent, [])
        self.assertEqual(session.server.statuses[1001], "InMatch")

class OnePlace(unittest.TestCase):
    """Every scripted person the player meets is played by the world: one
    place in the friends list and in the party list, and a party drop's
    ready check answered for them."""

    def session(self):
        server = types.SimpleNamespace(
            statuses={}, store=types.SimpleNamespace(account=lambda _: types.SimpleNamespace(display_name="Ash")))
        session = social.Session(None, _Account(), server)
        sent = []

        async def send(kind, **fields):
            sent.append((kind, fields))
        session.send = send
        session.later = lambda delay, action: None
        return session, sent

    def test_each_one_who_joins_the_party_has_one_place_and_is_played_by_the_world(self):
        vex, rook, nyx = 9001, 9002, social.STRANGER[0]
        cases = [
            # who, how the player met them, their place in the friends list and in the party list
            ("Vex", lambda session: asyncio.run(session.come_online(session.friends[vex])), vex,
             "InHideout", "InHideout"),
            ("Rook", lambda session: asyncio.run(session.come_online(session.friends[rook])), rook,
             "InMatch", "InMatch"),
            ("Nyx, whose request was accepted", self.accept_nyx, nyx, "InHideout", "InHideout"),
        ]
        for name, met, uid, listed, in_party in cases:
            session, _ = self.session()
            met(session)
            asyncio.run(session.answer_invite(asyncio.run(self.invite(session, uid)), uid, "Party"))
            self.assertEqual([p["status"] for p in session.presence() if p["user_id"] == uid], [listed], name)
            self.assertEqual([m["status"] for m in session.party_record()["members"] if m["user_id"] == uid],
                             [in_party], name)

            server = social.SocialServer.__new__(social.SocialServer)
            server.sessions = {session}
            server._sessions_lock = threading.Lock()
            scripted = {m["player_id"]: m["scripted"] for m in server.party_of(1001)["members"]}
            self.assertEqual(scripted, {1001: False, uid: True}, name)

    @staticmethod
    def accept_nyx(session):
        asyncio.run(session.stranger_asks())
        request_id = next(iter(session.requests))
        asyncio.run(session.on_AcceptFriendRequest({"id": request_id}))

    @staticmethod
    async def invite(session, uid):
        await session.on_InvitePlayer({"id": uid})
        return next(iter(session.outgoing))


if __name__ == "__main__":
    unittest.main()
