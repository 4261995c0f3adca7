"""ferrow-loopback: starts the loopback world and, when asked, the client
against it; stops everything together."""
import argparse
import json
import os
import queue
import shutil
import signal
import subprocess
import sys
import tempfile
import threading

from . import account_service, ca, social, tickets
from .accounts import AccountStore
from .https import JsonService
from .router import Router

GAME_SERVER_START_SECONDS = 20
GAME_SERVER_STOP_SECONDS = 5
LISTENING = "ferrow-test-server: listening on "
_print_lock = threading.Lock()
_log = sys.stdout


def show(line):
    """One whole line on the log (standard output unless --log), whichever thread writes it."""
    with _print_lock:
        _log.write(line + "\n")
        _log.flush()


def say(line):
    show(f"ferrow-loopback: {line}")


class World:
    def __init__(self, game_server, game_server_options=()):
        self.game_server = game_server
        self.game_server_options = list(game_server_options)
        self.dir = tempfile.mkdtemp(prefix="ferrow-loopback-")
        os.chmod(self.dir, 0o700)
        self.ca_file, self.cert, self.key = ca.make_authority(self.dir)
        self.secrets_file = os.path.join(self.dir, "world-secrets.json")
        ticket_key, service_token = tickets.make_secrets(self.secrets_file)
        self.store = AccountStore()
        self.accounts = JsonService("accounts", account_service.routes(self.store, say), self.cert, self.key, say)
        self.social = social.SocialServer(self.store, self.cert, self.key, say)
        self.router = Router(self.store, ticket_key, service_token, say, self.social.party_leader_of,
                             self.social.party_of)
        self.router_service = JsonService("router", self.router.routes(), self.cert, self.key, say)
        self.server = None
        self._forwarder = None

    def start(self):
        self.accounts.start()
        self.router_service.start()
        self.social.start()
        self.server = subprocess.Popen(
            [self.game_server, "--port", "0", "--scenario", "world", "--world-secrets", self.secrets_file,
             "--router-url", self.router_service.url, "--trusted-ca", self.ca_file] + self.game_server_options,
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, bufsize=1)
        lines = queue.Queue()

        def forward():
            for line in self.server.stdout:
                lines.put(line.rstrip("\n"))
            lines.put(None)

        self._forwarder = threading.Thread(target=forward, name="game-server-output", daemon=True)
        self._forwarder.start()
        while True:
            try:
                line = lines.get(timeout=GAME_SERVER_START_SECONDS)
            except queue.Empty:
                raise RuntimeError("the game server did not say where it listens")
            if line is None:
                raise RuntimeError("the game server ended at start")
            show(line)
            if line.startswith(LISTENING):
                self.router.game_address = line[len(LISTENING):].strip()
                break

        def keep_forwarding():
            while (line := lines.get()) is not None:
                show(line)

        threading.Thread(target=keep_forwarding, name="game-server-lines", daemon=True).start()

    def urls(self):
        return {
            "auth_url": self.accounts.url,
            "router_url": self.router_service.url,
            "social_url": self.social.url,
            "trusted_ca": self.ca_file,
            "game_server": self.router.game_address,
        }

    def client_options(self):
        urls = self.urls()
        return ["--auth-url", urls["auth_url"], "--router-url", urls["router_url"], "--social-url",
                urls["social_url"], "--trusted-ca", urls["trusted_ca"], "--skip-update-check"]

    def stop(self):
        if self.server is not None and self.server.poll() is None:
            self.server.terminate()
            try:
                self.server.wait(GAME_SERVER_STOP_SECONDS)
            except subprocess.TimeoutExpired:
                self.server.kill()
                self.server.wait()
        for service in (self.accounts, self.router_service):
            service.stop()
        self.social.stop()
        shutil.rmtree(self.dir, ignore_errors=True)


def main(argv=None):
    parser = argparse.ArgumentParser(
        prog="ferrow-loopback",
        description="Starts the loopback world (account service, instance router, social server and the game "
                    "server) on free loopback ports with a private certificate authority, and optionally the "
                    "client against it. Everything stops together.")
    parser.add_argument("--game-server", required=True, help="the ferrow-test-server program")
    parser.add_argument("--client", help="run this ferrow-client against the world; the world stops when it ends")
    parser.add_argument("--until-stdin-closes", action="store_true",
                        help="without --client: serve until standard input closes (for tests)")
    parser.add_argument("--log", help="write the world's lines to this file instead of standard output")
    parser.add_argument("--full-hideout", action="store_true",
                        help="every new player starts with storage and the hideout floor full (the game server's "
                             "--full-hideout)")
    parser.add_argument("client_args", nargs="*", help="more client options, after --")
    args = parser.parse_args(argv)
    global _log
    if args.log:
        _log = open(args.log, "a", encoding="utf-8", buffering=1)

    stop = threading.Event()
    for number in (signal.SIGINT, signal.SIGTERM):
        signal.signal(number, lambda *_: stop.set())
    world = World(args.game_server, ["--full-hideout"] if args.full_hideout else [])
    try:
        world.start()
        urls = world.urls()
        ready = "ferrow-loopback: ready " + json.dumps(urls)
        if _log is not sys.stdout:
            print(ready, flush=True)
        say("ready " + json.dumps(urls))
        say(f"account service {urls['auth_url']}, instance router {urls['router_url']}, "
            f"social server {urls['social_url']}, game server {urls['game_server']}")
        if args.client:
            command = [args.client] + world.client_options() + args.client_args
            say("starting the client: " + " ".join(command))
            client = subprocess.Popen(command)
            while client.poll() is None and not stop.is_set():
                stop.wait(0.2)
            if client.poll() is None:
                client.terminate()
                client.wait()
            return client.returncode if client.returncode is not None else 0
        if args.until_stdin_closes:
            threading.Thread(target=lambda: (sys.stdin.read(), stop.set()), daemon=True).start()
        while not stop.is_set():
            stop.wait(0.5)
        return 0
    except RuntimeError as failure:
        say(str(failure))
        return 1
    finally:
        world.stop()
        say("stopped")
