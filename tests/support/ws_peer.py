#!/usr/bin/python3
"""A scripted loopback WebSocket server (the social server's side) for tests.

    ws_peer.py --script SCRIPT.json --journal JOURNAL.jsonl [--cert PEM --key KEY] [--host 127.0.0.1]

Binds port 0, prints "PORT <n>" on standard output and serves until its
standard input closes (so it never outlives the test that started it).
Without --cert it speaks plain ws://. It runs on the python3-websockets
package, so the client is checked against a WebSocket implementation that is
not its own.

The script is a JSON object:
    {"connections": [[STEP, ...], [STEP, ...], ...]}
Connection i (counting from 0) runs list i; later connections run the last
list. A STEP is one of:
    {"recv": N}                  wait for N messages from the client, journalling each
    {"send": MESSAGE}            one binary frame holding a social server message
                                 encoded by this script (see MESSAGES below)
    {"send_hex": "0d000000"}     one binary frame with these bytes
    {"send_text": "hello"}       one text frame
    {"send_sequence": {"count": 70, "first_id": 1}}
                                 COUNT binary frames of PartyLeaderReconnected with
                                 leader ids FIRST_ID, FIRST_ID + 1, ...; with
                                 "type": "MessageReceived", global chat lines from
                                 senders FIRST_ID, FIRST_ID + 1, ...; with
                                 "type": "Error", errors of codes "E<FIRST_ID>",
                                 "E<FIRST_ID + 1>", ...
    {"sleep_ms": N}
    {"close": {"code": 1000, "reason": "bye"}}
                                 closing handshake with a close frame carrying that code and reason
    {"close_empty": true}        closing handshake with a close frame without a payload
    {"abort": true}              drop the connection without any closing handshake
    {"silent": true}             from here on read nothing (so pings go unanswered) and
                                 send nothing, keeping the TCP connection open until the
                                 peer stops
After its last step the connection stays open, journalling what the client
sends and answering nothing, until the client goes: a script of no steps is a
server that accepts the upgrade and then stays silent.

MESSAGES, encoded here independently of the client (u32 variant index, u64
lengths and ids, little-endian):
    {"type": "Authenticated", "user_id": 7, "display_name": "Ada"}
    {"type": "AuthFailed", "reason": "..."}
    {"type": "MessageReceived", "from_id": 5, "from_name": "...", "content": "..."}   (to the global channel)
    {"type": "FriendRequestReceived", "from_id": 5, "from_name": "...", "request_id": 6}
    {"type": "PartyInviteReceived", "from_id": 5, "from_name": "...", "invite_id": 6}   (a party invite)
    {"type": "PartyLeaderReconnected", "leader_id": 3}
    {"type": "Error", "code": "E1", "message": "..."}
    {"type": "ShutdownNotice", "reason": "...", "reconnect_delay_secs": 10}

The journal gets one JSON object per line, flushed as it happens:
    {"event": "sni", "name": "localhost"}            (name null without SNI)
    {"event": "connection", "connection": 0, "path": "/ws", "headers": [["Name", "Value"], ...]}
    {"event": "frame", "connection": 0, "kind": "binary", "hex": "..."}   (kind "text": "text": "...")
    {"event": "sent", "connection": 0, "step": 2}     after a send or close step has completed
    {"event": "silent", "connection": 0}              when a silent step begins
    {"event": "closed", "connection": 0, "code": 1006}
"""
import argparse
import asyncio
import json
import logging
import ssl
import struct
import sys
import threading

import websockets
from websockets.frames import Close

INDEX = {
    "Authenticated": 0,
    "AuthFailed": 1,
    "MessageReceived": 3,
    "FriendRequestReceived": 4,
    "PartyInviteReceived": 10,
    "PartyLeaderReconnected": 19,
    "Error": 22,
    "ShutdownNotice": 23,
}


def text(value):
    data = value.encode("utf-8")
    return struct.pack("<Q", len(data)) + data


def encode(message):
    kind = message["type"]
    out = struct.pack("<I", INDEX[kind])
    if kind == "Authenticated":
        out += struct.pack("<Q", message["user_id"]) + text(message["display_name"])
    elif kind == "AuthFailed":
        out += text(message["reason"])
    elif kind == "MessageReceived":
        global_channel = 2
        out += struct.pack("<Q", message["from_id"]) + text(message["from_name"])
        out += struct.pack("<I", global_channel) + text(message["content"]) + struct.pack("<Q", 0)
    elif kind == "FriendRequestReceived":
        out += struct.pack("<Q", message["from_id"]) + text(message["from_name"])
        out += struct.pack("<Q", message["request_id"])
    elif kind == "PartyInviteReceived":
        party_invite = 0
        out += struct.pack("<Q", message["from_id"]) + text(message["from_name"])
        out += struct.pack("<Q", message["invite_id"]) + struct.pack("<I", party_invite)
    elif kind == "PartyLeaderReconnected":
        out += struct.pack("<Q", message["leader_id"])
    elif kind == "Error":
        out += text(message["code"]) + text(message["message"])
    elif kind == "ShutdownNotice":
        out += text(message["reason"]) + struct.pack("<I", message["reconnect_delay_secs"])
    return out


class Peer:
    def __init__(self, script, journal_path):
        self.connections = script.get("connections", [[]]) or [[]]
        self.journal = open(journal_path, "a", encoding="utf-8")
        self.lock = threading.Lock()
        self.count = 0

    def record(self, entry):
        with self.lock:
            self.journal.write(json.dumps(entry) + "\n")
            self.journal.flush()

    def record_frame(self, number, message):
        if isinstance(message, bytes):
            self.record({"event": "frame", "connection": number, "kind": "binary", "hex": message.hex()})
        else:
            self.record({"event": "frame", "connection": number, "kind": "text", "text": message})

    async def handle(self, ws, path=None):
        number = self.count
        self.count += 1
        self.record({
            "event": "connection",
            "connection": number,
            "path": ws.path,
            "headers": [[k, v] for k, v in ws.request_headers.raw_items()],
        })
        steps = self.connections[min(number, len(self.connections) - 1)]
        try:
            for index, step in enumerate(steps):
                if not await self.run_step(ws, number, step):
                    return
                if any(key in step for key in ("send", "send_hex", "send_text", "send_sequence", "close",
                                                "close_empty")):
                    self.record({"event": "sent", "connection": number, "step": index})
            while True:
                self.record_frame(number, await ws.recv())
        except websockets.ConnectionClosed:
            pass
        finally:
            self.record({"event": "closed", "connection": number, "code": ws.close_code})

    async def run_step(self, ws, number, step):
        if "recv" in step:
            for _ in range(step["recv"]):
                self.record_frame(number, await ws.recv())
        elif "send" in step:
            await ws.send(encode(step["send"]))
        elif "send_hex" in step:
            await ws.send(bytes.fromhex(step["send_hex"]))
        elif "send_text" in step:
            await ws.send(step["send_text"])
        elif "send_sequence" in step:
            sequence = step["send_sequence"]
            first = sequence.get("first_id", 1)
            for offset in range(sequence["count"]):
                if sequence.get("type") == "MessageReceived":
                    message = {"type": "MessageReceived", "from_id": first + offset,
                               "from_name": "Flooder", "content": "line {}".format(first + offset)}
                elif sequence.get("type") == "Error":
                    message = {"type": "Error", "code": "E{}".format(first + offset), "message": "slow down"}
                else:
                    message = {"type": "PartyLeaderReconnected", "leader_id": first + offset}
                await ws.send(encode(message))
        elif "sleep_ms" in step:
            await asyncio.sleep(step["sleep_ms"] / 1000.0)
        elif "close" in step:
            await ws.close(step["close"].get("code", 1000), step["close"].get("reason", ""))
        elif "close_empty" in step:
            await ws.write_close_frame(Close(1005, ""), b"")
            await ws.wait_closed()
        elif "abort" in step:
            ws.transport.abort()
            return False
        elif "silent" in step:
            ws.transport.pause_reading()
            self.record({"event": "silent", "connection": number})
            await ws.wait_closed()
            return False
        return True


async def serve(args, peer, context):
    stop = asyncio.get_running_loop().create_future()

    def watch_stdin(loop):
        sys.stdin.read()  # returns when the test closes our input or goes away
        loop.call_soon_threadsafe(lambda: stop.done() or stop.set_result(None))

    threading.Thread(target=watch_stdin, args=(asyncio.get_running_loop(),), daemon=True).start()
    async with websockets.serve(peer.handle, args.host, 0, ssl=context, compression=None, ping_interval=None,
                                max_size=None, close_timeout=5) as server:
        port = server.sockets[0].getsockname()[1]
        print(f"PORT {port}", flush=True)
        await stop


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--script", required=True)
    parser.add_argument("--journal", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--host", default="127.0.0.1")
    args = parser.parse_args()
    logging.basicConfig(level=logging.CRITICAL)  # failed handshakes are expected in tests

    with open(args.script, encoding="utf-8") as f:
        script = json.load(f)
    peer = Peer(script, args.journal)
    context = None
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)

        def on_server_name(sock, name, ctx):
            peer.record({"event": "sni", "name": name})
            return None

        context.sni_callback = on_server_name
    asyncio.run(serve(args, peer, context))


if __name__ == "__main__":
    main()
