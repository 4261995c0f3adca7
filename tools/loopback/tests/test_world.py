"""The loopback world starts its game server with the world's own options and
the ones it was asked to pass through."""
import json
import os
import stat
import sys
import tempfile
import unittest

from loopback.main import World

# Stands in for ferrow-test-server: notes its arguments, says where it
# listens, and waits to be stopped.
FAKE_GAME_SERVER = """#!{python}
import json, sys, time
with open({seen!r}, "w", encoding="utf-8") as out:
    json.dump(sys.argv[1:], out)
print("ferrow-test-server: listening on 127.0.0.1:7777", flush=True)
time.sleep(60)
"""


class GameServerOptions(unittest.TestCase):
    def test_the_game_server_gets_the_worlds_options_and_those_passed_through(self):
        with tempfile.TemporaryDirectory() as scratch:
            seen = os.path.join(scratch, "argv.json")
            fake = os.path.join(scratch, "fake-game-server")
            with open(fake, "w", encoding="utf-8") as script:
                script.write(FAKE_GAME_SERVER.format(python=sys.executable, seen=seen))
            os.chmod(fake, stat.S_IRWXU)
            for passed in (["--full-hideout"], []):
                with self.subTest(passed=passed):
                    world = World(fake, passed)
                    try:
                        world.start()
                        with open(seen, encoding="utf-8") as noted:
                            argv = json.load(noted)
                        self.assertEqual(world.urls()["game_server"], "127.0.0.1:7777")
                    finally:
                        world.stop()
                    self.assertEqual(argv[:4], ["--port", "0", "--scenario", "world"])
                    self.assertIn("--world-secrets", argv)
                    self.assertIn("--router-url", argv)
                    self.assertEqual("--full-hideout" in argv, bool(passed))


if __name__ == "__main__":
    unittest.main()
