"""The social server's messages in the game's binary encoding: a u32 variant
index, then the fields; u64 ids and counts, texts as a u64 byte count and
UTF-8, optionals as a tag byte, enumerations as a u32 index. Written here
apart from the client's own codec."""
import struct

# Server messages by name: their variant index.
SERVER = {
    "Authenticated": 0, "AuthFailed": 1, "PresenceSync": 2, "MessageReceived": 3,
    "FriendRequestReceived": 4, "FriendRequestSent": 5, "FriendRequestAccepted": 6,
    "FriendRequestDeclined": 7, "FriendRemoved": 8, "FriendListUpdate": 9, "PartyInviteReceived": 10,
    "PartyInviteSent": 11, "PartyInviteAccepted": 12, "PartyInviteDeclined": 13, "PartyInviteCancelled": 14,
    "PartyUpdate": 15, "PartyLeaderChanged": 16, "PartyDisbanded": 17, "PartyLeaderDisconnected": 18,
    "PartyLeaderReconnected": 19, "SearchResults": 20, "OnlinePlayerList": 21, "Error": 22,
    "ShutdownNotice": 23, "DisplayNameChanged": 24, "SessionUpdated": 25, "FullStateSync": 26,
}

CLIENT = ["Authenticate", "StatusUpdate", "SendChat", "SendFriendRequest", "AcceptFriendRequest",
          "DeclineFriendRequest", "RemoveFriend", "SpareIdRequestA", "SpareIdRequestB", "InvitePlayer",
          "CancelOutgoingInvite", "AcceptPartyInvite", "DeclinePartyInvite", "LeaveParty", "KickMember",
          "DisbandParty", "PromoteMember", "InviteToHideout", "SearchPlayers", "ListOnlinePlayers",
          "UpdateSession", "Heartbeat"]

ONLINE = {"Online": 0, "InHideout": 1, "InMatch": 2, "InTransition": 3, "Away": 4, "Dead": 5}
ONLINE_NAMES = {index: name for name, index in ONLINE.items()}
FRIENDSHIP = {"Accepted": 0, "PendingOutgoing": 1, "PendingIncoming": 2, "Blocked": 3}
PRESENCE = {"Ready": 0, "InTransit": 1, "InHideout": 2, "InMatch": 3, "Dead": 4}
INVITE = {"Party": 0, "Hideout": 1}
LEAVE = {"Kicked": 0, "Disbanded": 1, "LeaderLeft": 2, "Left": 3}
TARGET = {"Direct": 0, "Party": 1, "Global": 2}

MAX_TEXT_BYTES = 4096


class WireError(Exception):
    pass


# ---- writing ----

def u8(value):
    return struct.pack("<B", value)


def u32(value):
    return struct.pack("<I", value)


def u64(value):
    return struct.pack("<Q", value)


def text(value):
    data = value.encode("utf-8")
    return u64(len(data)) + data


def option(value, write):
    return u8(0) if value is None else u8(1) + write(value)


def listed(values, write):
    return u64(len(values)) + b"".join(write(v) for v in values)


def friend_status(f):
    return u64(f["user_id"]) + text(f["display_name"]) + u32(ONLINE[f["status"]]) + option(f.get("activity"), text)


def friend_entry(f):
    return (u64(f["user_id"]) + text(f["display_name"]) + u32(FRIENDSHIP[f["status"]]) +
            option(f.get("online_status"), lambda s: u32(ONLINE[s])))


def party_member(m):
    return u64(m["user_id"]) + text(m["display_name"]) + u32(PRESENCE[m["status"]])


def party_state(p):
    return u64(p["party_id"]) + u64(p["leader_id"]) + listed(p["members"], party_member) + u8(p["max_size"])


def chat_target(t):
    kind = t["kind"]
    return u32(TARGET[kind]) + (u64(t["target_id"]) if kind == "Direct" else b"")


def online_player(p):
    return friend_status(p)


def search_result(r):
    return u64(r["user_id"]) + text(r["display_name"]) + u8(1 if r["is_online"] else 0)


def outgoing_invite(i):
    return (u64(i["invite_id"]) + u64(i["target_user_id"]) + text(i["target_name"]) +
            u64(i["expires_at_unix_secs"]) + u32(INVITE[i["invite_type"]]))


def pending_invite(i):
    return u64(i["invite_id"]) + u64(i["from_id"]) + text(i["from_name"]) + u32(INVITE[i["invite_type"]])


def leave_reason(r):
    kind = r["kind"]
    return u32(LEAVE[kind]) + (text(r["by_name"]) if kind == "Kicked" else b"")


_WRITERS = {
    "Authenticated": lambda m: u64(m["user_id"]) + text(m["display_name"]),
    "AuthFailed": lambda m: text(m["reason"]),
    "PresenceSync": lambda m: listed(m["friends"], friend_status),
    "MessageReceived": lambda m: (u64(m["from_id"]) + text(m["from_name"]) + chat_target(m["target"]) +
                                  text(m["content"]) + u64(m["timestamp"])),
    "FriendRequestReceived": lambda m: u64(m["from_id"]) + text(m["from_name"]) + u64(m["request_id"]),
    "FriendRequestSent": lambda m: u64(m["target_id"]) + text(m["target_name"]),
    "FriendRequestAccepted": lambda m: u64(m["user_id"]) + text(m["display_name"]),
    "FriendRequestDeclined": lambda m: u64(m["user_id"]) + text(m["display_name"]),
    "FriendRemoved": lambda m: u64(m["user_id"]) + text(m["display_name"]),
    "FriendListUpdate": lambda m: listed(m["friends"], friend_entry),
    "PartyInviteReceived": lambda m: (u64(m["from_id"]) + text(m["from_name"]) + u64(m["invite_id"]) +
                                      u32(INVITE[m["invite_type"]])),
    "PartyInviteSent": outgoing_invite,
    "PartyInviteAccepted": lambda m: u64(m["invite_id"]) + u64(m["user_id"]) + text(m["display_name"]),
    "PartyInviteDeclined": lambda m: u64(m["invite_id"]) + u64(m["user_id"]) + text(m["display_name"]),
    "PartyInviteCancelled": lambda m: u64(m["invite_id"]),
    "PartyUpdate": lambda m: party_state(m["party"]),
    "PartyLeaderChanged": lambda m: u64(m["new_leader_id"]) + text(m["new_leader_name"]),
    "PartyDisbanded": lambda m: leave_reason(m["reason"]),
    "SearchResults": lambda m: listed(m["results"], search_result),
    "OnlinePlayerList": lambda m: listed(m["players"], online_player),
    "Error": lambda m: text(m["code"]) + text(m["message"]),
    "SessionUpdated": lambda m: text(m["display_name"]),
    "DisplayNameChanged": lambda m: u64(m["user_id"]) + text(m["old_name"]) + text(m["new_name"]),
    "FullStateSync": lambda m: (option(m.get("party"), party_state) + listed(m["friends"], friend_entry) +
                                listed(m["pending_invites"], pending_invite) +
                                listed(m["outgoing_invites"], outgoing_invite)),
}


def encode(kind, **fields):
    return u32(SERVER[kind]) + _WRITERS[kind](fields)


# ---- reading ----

class _Reader:
    def __init__(self, data):
        self.data = data
        self.at = 0

    def take(self, size):
        if self.at + size > len(self.data):
            raise WireError("unexpected end of input")
        part = self.data[self.at:self.at + size]
        self.at += size
        return part

    def u32(self):
        return struct.unpack("<I", self.take(4))[0]

    def u64(self):
        return struct.unpack("<Q", self.take(8))[0]

    def text(self):
        size = self.u64()
        if size > MAX_TEXT_BYTES:
            raise WireError("text too long")
        try:
            return self.take(size).decode("utf-8")
        except UnicodeDecodeError as failure:
            raise WireError("text is not UTF-8") from failure

    def option(self, read):
        tag = self.take(1)[0]
        if tag == 0:
            return None
        if tag == 1:
            return read()
        raise WireError(f"invalid option tag {tag}")

    def index(self, count):
        value = self.u32()
        if value >= count:
            raise WireError(f"variant index {value} is not below {count}")
        return value


def decode(data):
    """A client message as (name, fields); WireError when it does not decode."""
    reader = _Reader(data)
    index = reader.index(len(CLIENT))
    name = CLIENT[index]
    if name == "Authenticate":
        return name, {"token": reader.text()}
    if name == "StatusUpdate":
        status = ONLINE_NAMES[reader.index(len(ONLINE))]
        return name, {"status": status, "activity": reader.option(reader.text)}
    if name == "SendChat":
        kind = ["Direct", "Party", "Global"][reader.index(3)]
        target = {"kind": kind}
        if kind == "Direct":
            target["target_id"] = reader.u64()
        return name, {"target": target, "content": reader.text()}
    if name in ("SendFriendRequest",):
        return name, {"name": reader.text()}
    if name == "SearchPlayers":
        return name, {"query": reader.text()}
    if name == "UpdateSession":
        return name, {"display_name": reader.text()}
    if name in ("LeaveParty", "DisbandParty", "ListOnlinePlayers", "Heartbeat"):
        return name, {}
    return name, {"id": reader.u64()}
