"""The social server: a secure WebSocket at /ws that signs a player in with
the account service's token and gives every player the same few scripted
friends. Vex and Rook come online a moment after sign-in, Vex says hello and
invites the player to a party, a stranger asks to be friends; friends accept
the player's party invites when they are online, answer chat and follow the
party's commands. Every chat line comes back to its sender as well."""
import asyncio
import itertools
import ssl
import threading
import time

import websockets

from . import social_wire as wire

MAX_MESSAGE_BYTES = 64 * 1024
PARTY_SIZE = 4
INVITE_LIFETIME_SECONDS = 300
AUTH_WAIT_SECONDS = 10


class Friend:
    def __init__(self, user_id, name, online_after, status, lines):
        self.user_id = user_id
        self.name = name
        self.online_after = online_after  # seconds after sign-in; None: stays offline
        self.status = status
        self.lines = lines  # what the friend answers chat with, in turn


def scripted_friends():
    return [
        Friend(9001, "Vex", 1.5, "InHideout",
               ["Copy that.", "The pads on the east side of the settlement fly you home.",
                "Bring bandages, the yard bites."]),
        Friend(9002, "Rook", 3.0, "InMatch", ["Busy in a raid, talk later!", "Almost at the pads."]),
        Friend(9003, "Mara", None, "Online", []),
    ]


# The party's word for where a member is, from where the friends list says
# the member is: one place in every list.
PARTY_STATUS = {"InHideout": "InHideout", "InMatch": "InMatch", "InTransition": "InTransit", "Dead": "Dead"}

STRANGER = (9004, "Nyx")
# Where the stranger is once the player took her on as a friend.
STRANGER_STATUS = "InHideout"
# When things happen after sign-in, in seconds.
HELLO_AT = 5.0
INVITE_AT = 7.0
FRIEND_REQUEST_AT = 12.0
REPLY_DELAY = 1.0


class Session:
    """One signed-in connection and the social world it sees."""

    def __init__(self, ws, account, server):
        self.ws = ws
        self.account = account
        self.server = server
        self.friends = {f.user_id: f for f in scripted_friends()}
        self.online = set()
        self.statuses = {}
        self.friend_list = set(self.friends)
        self.party = None  # {"party_id", "leader_id", "members": [ids]}
        self.pending = {}  # invite id -> (from id, from name)
        self.outgoing = {}  # invite id -> target id
        self.requests = {}  # request id -> (from id, name)
        self.ids = itertools.count(1)
        self.tasks = []

    # ---- sending ----

    async def send(self, kind, **fields):
        await self.ws.send(wire.encode(kind, **fields))

    def later(self, delay, action):
        async def run():
            await asyncio.sleep(delay)
            try:
                await action()
            except websockets.ConnectionClosed:
                pass
        self.tasks.append(asyncio.ensure_future(run()))

    def name_of(self, user_id):
        if user_id == self.account.id:
            return self.server.store.account(self.account.id).display_name
        if user_id in self.friends:
            return self.friends[user_id].name
        if user_id == STRANGER[0]:
            return STRANGER[1]
        return f"Player {user_id}"

    def friend_entries(self):
        entries = []
        for user_id in sorted(self.friend_list):
            entry = {"user_id": user_id, "display_name": self.name_of(user_id), "status": "Accepted"}
            if user_id in self.online:
                entry["online_status"] = self.statuses.get(user_id, "Online")
            entries.append(entry)
        for request_id, (from_id, name) in self.requests.items():
            entries.append({"user_id": from_id, "display_name": name, "status": "PendingIncoming"})
        return entries

    def presence(self):
        return [{"user_id": uid, "display_name": self.name_of(uid), "status": self.statuses.get(uid, "Online")}
                for uid in sorted(self.online) if uid in self.friend_list]

    def own_party_status(self):
        """Where the player is, as the client last told it: in the hideout
        until it says otherwise."""
        return PARTY_STATUS.get(self.server.statuses.get(self.account.id), "InHideout")

    def party_record(self):
        members = []
        for uid in self.party["members"]:
            status = self.own_party_status() if uid == self.account.id else \
                PARTY_STATUS.get(self.statuses.get(uid), "InHideout")
            members.append({"user_id": uid, "display_name": self.name_of(uid), "status": status})
        return {"party_id": self.party["party_id"], "leader_id": self.party["leader_id"], "members": members,
                "max_size": PARTY_SIZE}

    async def send_friends(self):
        await self.send("FriendListUpdate", friends=self.friend_entries())
        await self.send("PresenceSync", friends=self.presence())

    async def send_party(self):
        await self.send("PartyUpdate", party=self.party_record())

    async def say(self, from_id, target, content):
        await self.send("MessageReceived", from_id=from_id, from_name=self.name_of(from_id), target=target,
                        content=content, timestamp=int(time.time()))

    # ---- the script ----

    def start_script(self):
        for friend in self.friends.values():
            if friend.online_after is not None:
                self.later(friend.online_after, lambda f=friend: self.come_online(f))
        vex = self.friends[9001]
        self.later(HELLO_AT, lambda: self.say(
            vex.user_id, {"kind": "Direct", "target_id": self.account.id},
            f"Hey {self.name_of(self.account.id)}! Fancy a run to the settlement later?"))
        self.later(INVITE_AT, lambda: self.invite_from(vex))
        self.later(FRIEND_REQUEST_AT, self.stranger_asks)

    async def come_online(self, friend):
        self.online.add(friend.user_id)
        self.statuses[friend.user_id] = friend.status
        await self.send_friends()

    async def invite_from(self, friend):
        if self.party is not None:
            return
        invite_id = next(self.ids)
        self.pending[invite_id] = (friend.user_id, friend.name)
        await self.send("PartyInviteReceived", from_id=friend.user_id, from_name=friend.name, invite_id=invite_id,
                        invite_type="Party")

    async def stranger_asks(self):
        request_id = next(self.ids)
        self.requests[request_id] = STRANGER
        await self.send("FriendRequestReceived", from_id=STRANGER[0], from_name=STRANGER[1], request_id=request_id)

    def next_line(self, user_id):
        friend = self.friends.get(user_id)
        if friend is None or not friend.lines:
            return None
        line = friend.lines.pop(0)
        friend.lines.append(line)
        return line

    # ---- the player's requests ----

    async def handle(self, name, fields):
        handler = getattr(self, "on_" + name, None)
        if handler is not None:
            await handler(fields)

    async def on_StatusUpdate(self, fields):
        self.server.statuses[self.account.id] = fields["status"]
        if self.party is not None:
            await self.send_party()

    async def on_SendChat(self, fields):
        """A chat line reaches everyone it is for, the sender included: the
        client shows its own party and direct lines only when they come back."""
        target, content = fields["target"], fields["content"]
        if target["kind"] == "Global":
            await self.server.broadcast_global(self.account.id, content)
            return
        if target["kind"] == "Direct":
            friend_id = target["target_id"]
            await self.say(self.account.id, {"kind": "Direct", "target_id": friend_id}, content)
            if friend_id in self.online:
                line = self.next_line(friend_id)
                if line is not None:
                    self.later(REPLY_DELAY, lambda: self.say(
                        friend_id, {"kind": "Direct", "target_id": self.account.id}, line))
            return
        if self.party is None:
            await self.send("Error", code="not_in_party", message="You are not in a party")
            return
        await self.say(self.account.id, {"kind": "Party"}, content)
        answer = self.party_answer()
        if answer is not None:
            uid, line = answer
            self.later(REPLY_DELAY, lambda: self.say(uid, {"kind": "Party"}, line))

    def party_answer(self):
        """Who answers a party chat line and with what: the first online
        member, other than the player, who has a line to say; None when
        nobody has."""
        if self.party is None:
            return None
        for uid in self.party["members"]:
            if uid == self.account.id or uid not in self.online:
                continue
            line = self.next_line(uid)
            if line is not None:
                return uid, line
        return None

    async def on_AcceptPartyInvite(self, fields):
        invite = self.pending.pop(fields["id"], None)
        if invite is None:
            await self.send("Error", code="invite_not_found", message="That invite is gone")
            return
        leader_id, leader_name = invite
        self.party = {"party_id": next(self.ids), "leader_id": leader_id, "members": [leader_id, self.account.id]}
        await self.send_party()
        self.later(REPLY_DELAY, lambda: self.say(leader_id, {"kind": "Party"}, "Welcome aboard!"))

    async def on_DeclinePartyInvite(self, fields):
        invite = self.pending.pop(fields["id"], None)
        if invite is not None:
            self.later(REPLY_DELAY, lambda: self.say(
                invite[0], {"kind": "Direct", "target_id": self.account.id}, "No worries, maybe next time."))

    async def on_InvitePlayer(self, fields, invite_type="Party"):
        target_id = fields["id"]
        invite_id = next(self.ids)
        self.outgoing[invite_id] = target_id
        await self.send("PartyInviteSent", invite_id=invite_id, target_user_id=target_id,
                        target_name=self.name_of(target_id),
                        expires_at_unix_secs=int(time.time()) + INVITE_LIFETIME_SECONDS, invite_type=invite_type)
        self.later(REPLY_DELAY * 1.5, lambda: self.answer_invite(invite_id, target_id, invite_type))

    async def on_InviteToHideout(self, fields):
        await self.on_InvitePlayer(fields, "Hideout")

    async def answer_invite(self, invite_id, target_id, invite_type):
        if self.outgoing.pop(invite_id, None) is None:
            return
        name = self.name_of(target_id)
        joins = target_id in self.online and invite_type == "Party" and \
            (self.party is None or len(self.party["members"]) < PARTY_SIZE)
        if not joins:
            await self.send("PartyInviteDeclined", invite_id=invite_id, user_id=target_id, display_name=name)
            return
        await self.send("PartyInviteAccepted", invite_id=invite_id, user_id=target_id, display_name=name)
        if self.party is None:
            self.party = {"party_id": next(self.ids), "leader_id": self.account.id, "members": [self.account.id]}
        if target_id not in self.party["members"]:
            self.party["members"].append(target_id)
        await self.send_party()

    async def on_CancelOutgoingInvite(self, fields):
        if self.outgoing.pop(fields["id"], None) is not None:
            await self.send("PartyInviteCancelled", invite_id=fields["id"])

    async def on_LeaveParty(self, fields):
        if self.party is not None:
            self.party = None
            await self.send("PartyDisbanded", reason={"kind": "Left"})

    async def on_DisbandParty(self, fields):
        if self.party is not None and self.party["leader_id"] == self.account.id:
            self.party = None
            await self.send("PartyDisbanded", reason={"kind": "Disbanded"})

    async def on_KickMember(self, fields):
        if self.party is not None and self.party["leader_id"] == self.account.id and \
                fields["id"] in self.party["members"] and fields["id"] != self.account.id:
            self.party["members"].remove(fields["id"])
            await self.send_party()

    async def on_PromoteMember(self, fields):
        if self.party is not None and self.party["leader_id"] == self.account.id and \
                fields["id"] in self.party["members"]:
            self.party["leader_id"] = fields["id"]
            await self.send("PartyLeaderChanged", new_leader_id=fields["id"], new_leader_name=self.name_of(fields["id"]))
            await self.send_party()

    async def on_SendFriendRequest(self, fields):
        wanted = fields["name"].casefold()
        known = {f.name.casefold(): f.user_id for f in self.friends.values()}
        known[STRANGER[1].casefold()] = STRANGER[0]
        target_id = known.get(wanted)
        if target_id is None:
            await self.send("Error", code="player_not_found", message=f"No player named {fields['name']}")
            return
        await self.send("FriendRequestSent", target_id=target_id, target_name=self.name_of(target_id))
        self.later(REPLY_DELAY, lambda: self.befriend(target_id))

    async def befriend(self, user_id):
        self.friend_list.add(user_id)
        await self.send("FriendRequestAccepted", user_id=user_id, display_name=self.name_of(user_id))
        await self.send_friends()

    async def on_AcceptFriendRequest(self, fields):
        request = self._take_request(fields["id"])
        if request is not None:
            self.friend_list.add(request[0])
            self.online.add(request[0])
            self.statuses[request[0]] = STRANGER_STATUS
            await self.send_friends()

    async def on_DeclineFriendRequest(self, fields):
        if self._take_request(fields["id"]) is not None:
            await self.send_friends()

    def _take_request(self, some_id):
        # The session keeps a request by its id or, after a full sync, by the sender's id.
        for request_id, request in list(self.requests.items()):
            if some_id in (request_id, request[0]):
                return self.requests.pop(request_id)
        return None

    async def on_RemoveFriend(self, fields):
        if fields["id"] in self.friend_list:
            self.friend_list.discard(fields["id"])
            await self.send("FriendRemoved", user_id=fields["id"], display_name=self.name_of(fields["id"]))
            await self.send_friends()

    async def on_SearchPlayers(self, fields):
        query = fields["query"].casefold()
        people = [(f.user_id, f.name) for f in self.friends.values()] + [STRANGER]
        results = [{"user_id": uid, "display_name": name, "is_online": uid in self.online}
                   for uid, name in people if query in name.casefold()]
        await self.send("SearchResults", results=results)

    async def on_ListOnlinePlayers(self, fields):
        players = [{"user_id": self.account.id, "display_name": self.name_of(self.account.id),
                    "status": self.server.statuses.get(self.account.id, "Online")}]
        players += self.presence()
        await self.send("OnlinePlayerList", players=players)

    async def on_UpdateSession(self, fields):
        await self.send("SessionUpdated", display_name=self.name_of(self.account.id))


class SocialServer:
    def __init__(self, store, cert, key, log):
        self.store = store
        self.log = log
        self.statuses = {}
        self.sessions = set()
        self._sessions_lock = threading.Lock()  # the router's threads read the sessions too
        self._context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        self._context.minimum_version = ssl.TLSVersion.TLSv1_2
        self._context.load_cert_chain(cert, key)
        self._loop = asyncio.new_event_loop()
        self._ready = threading.Event()
        self._stop = None
        self.port = None
        self._thread = threading.Thread(target=self._run, name="social", daemon=True)

    @property
    def url(self):
        return f"wss://127.0.0.1:{self.port}/ws"

    def start(self):
        self._thread.start()
        if not self._ready.wait(10):
            raise RuntimeError("the social server did not start")

    def stop(self):
        if self._stop is not None:
            self._loop.call_soon_threadsafe(lambda: self._stop.done() or self._stop.set_result(None))
        self._thread.join(10)

    def _run(self):
        asyncio.set_event_loop(self._loop)
        self._loop.run_until_complete(self._serve())

    async def _serve(self):
        self._stop = asyncio.get_running_loop().create_future()
        async with websockets.serve(self._handle, "127.0.0.1", 0, ssl=self._context, compression=None,
                                    max_size=MAX_MESSAGE_BYTES, ping_interval=None) as server:
            self.port = server.sockets[0].getsockname()[1]
            self._ready.set()
            await self._stop

    def party_leader_of(self, account_id):
        """(id, name) of the scripted friend who leads the player's party, or
        None. Called from the router's threads: it only reads."""
        with self._sessions_lock:
            sessions = list(self.sessions)
        for session in sessions:
            party = session.party
            if session.account.id != account_id or party is None:
                continue
            leader = party["leader_id"]
            if leader != account_id and leader in session.friends and leader in party["members"]:
                return leader, session.friends[leader].name
        return None

    def party_of(self, account_id):
        """The party of the player's session for the game server: its leader
        and members, each marked scripted unless it is the player: everyone
        else a session knows is played by the social server, and the game
        server answers the ready check for them. None without a party.
        Called from the router's threads: it only reads."""
        with self._sessions_lock:
            sessions = list(self.sessions)
        for session in sessions:
            party = session.party
            if session.account.id != account_id or party is None:
                continue
            members = [{"player_id": uid, "display_name": session.name_of(uid), "scripted": uid != account_id}
                       for uid in party["members"]]
            return {"leader_id": party["leader_id"], "members": members}
        return None

    async def broadcast_global(self, from_id, content):
        for session in list(self.sessions):
            try:
                await session.say(from_id, {"kind": "Global"}, content)
            except websockets.ConnectionClosed:
                pass

    async def _handle(self, ws, path=None):
        if ws.path != "/ws":
            await ws.close(1008, "unknown path")
            return
        try:
            first = await asyncio.wait_for(ws.recv(), AUTH_WAIT_SECONDS)
            name, fields = wire.decode(first) if isinstance(first, bytes) else ("", {})
        except (asyncio.TimeoutError, wire.WireError, websockets.ConnectionClosed):
            return
        account = self.store.account_for_token(fields.get("token")) if name == "Authenticate" else None
        if account is None:
            await ws.send(wire.encode("AuthFailed", reason="Invalid or expired session"))
            await ws.close(1008, "authentication failed")
            return
        session = Session(ws, account, self)
        with self._sessions_lock:
            self.sessions.add(session)
        self.log(f"social: {account.display_name} connected")
        try:
            await session.send("Authenticated", user_id=account.id, display_name=account.display_name)
            await session.send("FullStateSync", party=None, friends=session.friend_entries(), pending_invites=[],
                               outgoing_invites=[])
            session.start_script()
            async for message in ws:
                if not isinstance(message, bytes):
                    continue
                try:
                    name, fields = wire.decode(message)
                except wire.WireError:
                    await session.send("Error", code="bad_message", message="The message does not decode")
                    continue
                await session.handle(name, fields)
        except websockets.ConnectionClosed:
            pass
        finally:
            for task in session.tasks:
                task.cancel()
            with self._sessions_lock:
                self.sessions.discard(session)
