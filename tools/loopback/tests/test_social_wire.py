"""The social server's encoding against the worked examples of the
protocol: message sizes and byte images the client's codec expects."""
import struct
import unittest

from loopback import social_wire as wire


class SocialWire(unittest.TestCase):
    def test_client_messages_decode_from_their_byte_images(self):
        cases = [
            (bytes.fromhex("15000000"), ("Heartbeat", {})),
            (bytes.fromhex("0d000000"), ("LeaveParty", {})),
            (bytes.fromhex("0b000000" "0700000000000000"), ("AcceptPartyInvite", {"id": 7})),
            (bytes.fromhex("01000000" "02000000" "00"), ("StatusUpdate", {"status": "InMatch", "activity": None})),
            (struct.pack("<IIQQ", 2, 0, 9001, 5) + b"hello",
             ("SendChat", {"target": {"kind": "Direct", "target_id": 9001}, "content": "hello"})),
            (struct.pack("<IQ", 0, 3) + b"tok", ("Authenticate", {"token": "tok"})),
        ]
        for data, expected in cases:
            self.assertEqual(wire.decode(data), expected)

    def test_broken_client_messages_are_refused(self):
        for data in [b"", b"\x01\x00", struct.pack("<I", 22), struct.pack("<IB", 1, 9),
                     struct.pack("<IQ", 0, 1 << 40), bytes.fromhex("01000000" "00000000" "02")]:
            with self.assertRaises(wire.WireError, msg=data.hex()):
                wire.decode(data)

    def test_server_messages_have_the_protocols_sizes(self):
        empty_sync = wire.encode("FullStateSync", party=None, friends=[], pending_invites=[], outgoing_invites=[])
        self.assertEqual(empty_sync, struct.pack("<I", 26) + b"\x00" + bytes(24))
        friend = wire.encode("FriendListUpdate", friends=[
            {"user_id": 9, "display_name": "Vex", "status": "Accepted", "online_status": "InHideout"}])
        self.assertEqual(friend, struct.pack("<IQQQ", 9, 1, 9, 3) + b"Vex" + struct.pack("<IBI", 0, 1, 1))
        party_chat = wire.encode("MessageReceived", from_id=9, from_name="Vex", target={"kind": "Party"},
                                 content="hi", timestamp=5)
        self.assertEqual(party_chat, struct.pack("<IQQ", 3, 9, 3) + b"Vex" + struct.pack("<IQ", 1, 2) + b"hi" +
                         struct.pack("<Q", 5))
        left = wire.encode("PartyDisbanded", reason={"kind": "Kicked", "by_name": "Vex"})
        self.assertEqual(left, struct.pack("<IIQ", 17, 0, 3) + b"Vex")


if __name__ == "__main__":
    unittest.main()
