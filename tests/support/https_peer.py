#!/usr/bin/python3
"""A scripted loopback HTTP(S) server for tests.

    https_peer.py --script SCRIPT.json --journal JOURNAL.jsonl [--cert PEM --key KEY] [--host 127.0.0.1]

Binds port 0, prints "PORT <n>" on standard output and serves until its
standard input closes (so it never outlives the test that started it).
Without --cert it speaks plain HTTP.

The script is a JSON object:
    {"routes": {"/path": REPLY or [REPLY, ...]}, "default": REPLY}
A list of replies is used in order, its last one repeating. A REPLY is:
    {"status": 200,                 HTTP status (default 200)
     "body": "text",                reply body ("body_base64" for raw bytes)
     "headers": [["Name", "Value"]],  (or {"Name": "Value"})
     "delay_ms": 0,                 wait before answering
     "action": "respond"}           or "drop": close without any reply, or
                                    "truncate": announce the body, send half, close
"{port}" in header values and bodies becomes the server's port.

The journal gets one JSON object per line, flushed before the reply is sent:
    {"event": "connection"}
    {"event": "tls_error", "detail": "..."}
    {"event": "request", "method": "POST", "path": "/x",
     "headers": [["Name", "Value"], ...], "body_base64": "..."}
Each line also has "t": the seconds since the peer started (monotonic clock),
taken when the line is written.
"""
import argparse
import base64
import http.server
import json
import socketserver
import ssl
import sys
import threading
import time


class Peer:
    def __init__(self, script, journal_path, tls_context):
        self.routes = script.get("routes", {})
        self.default = script.get("default", {"status": 404, "body": "no route"})
        self.served = {}
        self.lock = threading.Lock()
        self.journal = open(journal_path, "a", encoding="utf-8")
        self.tls_context = tls_context
        self.port = 0
        self.started = time.monotonic()

    def record(self, entry):
        with self.lock:
            entry["t"] = time.monotonic() - self.started
            self.journal.write(json.dumps(entry) + "\n")
            self.journal.flush()

    def reply_for(self, path):
        with self.lock:
            replies = self.routes.get(path.split("?", 1)[0], self.default)
            if isinstance(replies, list):
                index = self.served.get(path, 0)
                self.served[path] = index + 1
                return replies[min(index, len(replies) - 1)]
            return replies

    def fill(self, text):
        return text.replace("{port}", str(self.port))


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def setup(self):
        peer = self.server.peer
        peer.record({"event": "connection"})
        if peer.tls_context is not None:
            try:
                self.request = peer.tls_context.wrap_socket(self.request, server_side=True)
            except (ssl.SSLError, OSError) as error:
                peer.record({"event": "tls_error", "detail": str(error)})
                raise
        super().setup()

    def log_message(self, *args):
        pass

    def handle_one(self):
        peer = self.server.peer
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length > 0 else b""
        peer.record({
            "event": "request",
            "method": self.command,
            "path": self.path,
            "headers": [[k, v] for k, v in self.headers.items()],
            "body_base64": base64.b64encode(body).decode("ascii"),
        })
        reply = peer.reply_for(self.path)
        if reply.get("delay_ms"):
            time.sleep(reply["delay_ms"] / 1000.0)
        action = reply.get("action", "respond")
        if action == "drop":
            self.close_connection = True
            return
        if "body_base64" in reply:
            payload = base64.b64decode(reply["body_base64"])
        else:
            payload = peer.fill(reply.get("body", "")).encode("utf-8")
        self.send_response_only(reply.get("status", 200))
        headers = reply.get("headers", [])
        for name, value in headers.items() if isinstance(headers, dict) else headers:
            self.send_header(name, peer.fill(value))
        self.send_header("Content-Length", str(len(payload)))
        self.end_headers()
        if action == "truncate":
            self.wfile.write(payload[: len(payload) // 2])
            self.wfile.flush()
            self.close_connection = True
            return
        self.wfile.write(payload)

    do_POST = handle_one
    do_GET = handle_one
    do_PUT = handle_one


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        pass  # failed handshakes and dropped clients are journalled or expected


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--script", required=True)
    parser.add_argument("--journal", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--host", default="127.0.0.1")
    args = parser.parse_args()

    with open(args.script, encoding="utf-8") as f:
        script = json.load(f)
    context = None
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        context.set_alpn_protocols(["http/1.1"])

    server = Server((args.host, 0), Handler)
    server.peer = Peer(script, args.journal, context)
    server.peer.port = server.server_address[1]
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print(f"PORT {server.peer.port}", flush=True)
    sys.stdin.read()  # returns when the test closes our input or goes away
    server.shutdown()


if __name__ == "__main__":
    main()
