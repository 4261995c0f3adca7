"""The scripted friends' answers in the social server."""
import unittest

from loopback import social


class _Account:
    id = 1001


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

    def test_a_friend_goes_round_its_lines(self):
        session = self.session([1001, 9002], {9002})
        said = [session.party_answer()[1] for _ in range(3)]
        self.assertEqual(said[0], said[2])
        self.assertNotEqual(said[0], said[1])


if __name__ == "__main__":
    unittest.main()
