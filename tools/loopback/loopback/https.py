"""A small threaded HTTPS server of JSON POST routes."""
import http.server
import io
import json
import socketserver
import ssl
import threading
import time

MAX_BODY_BYTES = 64 * 1024
# A connection that sends nothing for this long is closed: an idle or
# half-open client must not hold a thread of the service forever.
IDLE_TIMEOUT_SECONDS = 10.0
# Each request, from the wait for its first byte (the TLS handshake included)
# to the last byte of the reply, must be done within this time, however
# steadily its bytes trickle in: a client sending a byte now and then must not
# hold a thread either.
REQUEST_DEADLINE_SECONDS = 20.0


class Reply:
    def __init__(self, body, status=200):
        self.body = body
        self.status = status


def error(text, status=400):
    return Reply({"error": text}, status)


def bearer(headers):
    """The bearer token of an Authorization header, or None."""
    value = headers.get("Authorization") or ""
    if not value.startswith("Bearer "):
        return None
    return value[len("Bearer "):].strip() or None


class _DeadlineIO(io.RawIOBase):
    """A connection's socket, read and written within the handler's deadline:
    each read or write may take no longer than the idle time-out nor than what
    is left of the request's time; once that is spent, TimeoutError."""

    def __init__(self, handler):
        super().__init__()
        self._handler = handler

    def readable(self):
        return True

    def writable(self):
        return True

    def _allow(self):
        left = self._handler.deadline - time.monotonic()
        if left <= 0:
            raise TimeoutError("the request took too long")
        self._handler.connection.settimeout(min(left, self._handler.timeout))

    def readinto(self, buffer):
        self._allow()
        return self._handler.connection.recv_into(buffer)

    def write(self, data):
        self._allow()
        self._handler.connection.sendall(data)
        return len(data)


class _Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    timeout = IDLE_TIMEOUT_SECONDS  # the longest wait for one read, the TLS handshake included
    request_deadline = REQUEST_DEADLINE_SECONDS

    def log_message(self, *args):
        pass

    def setup(self):
        super().setup()
        self.deadline = time.monotonic() + self.request_deadline
        raw = _DeadlineIO(self)
        self.rfile = io.BufferedReader(raw)
        self.wfile = raw

    def handle_one_request(self):
        # A time-out anywhere in here ends the connection (the base class
        # catches it and closes).
        self.deadline = time.monotonic() + self.request_deadline
        super().handle_one_request()

    def do_POST(self):
        try:
            length = int(self.headers.get("Content-Length") or 0)
        except ValueError:
            length = -1
        if length < 0 or length > MAX_BODY_BYTES:
            self._send(error("request too large", 413))
            self.close_connection = True
            return
        raw = self.rfile.read(length) if length else b""
        try:
            body = json.loads(raw.decode("utf-8")) if raw else {}
        except (UnicodeDecodeError, json.JSONDecodeError):
            self._send(error("the body is not JSON"))
            return
        route = self.server.routes.get(self.path.split("?", 1)[0])
        if route is None:
            self._send(error("no such path", 404))
            return
        if not isinstance(body, dict):
            self._send(error("the body is not a JSON object"))
            return
        try:
            reply = route(body, self.headers)
        except Exception as failure:  # a bug must not take the service down
            self.server.log(f"{self.path} failed: {failure!r}")
            reply = error("internal error", 500)
        self._send(reply)

    def do_GET(self):
        self._send(error("use POST", 405))

    def _send(self, reply):
        payload = json.dumps(reply.body).encode("utf-8")
        self.send_response(reply.status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(payload)))
        self.end_headers()
        self.wfile.write(payload)


class _Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        pass  # dropped connections and refused handshakes are the client's business


class JsonService:
    """Serves routes {"/path": fn(body, headers) -> Reply} on 127.0.0.1 over TLS."""

    def __init__(self, name, routes, cert, key, log, idle_timeout=IDLE_TIMEOUT_SECONDS,
                 request_deadline=REQUEST_DEADLINE_SECONDS):
        self.name = name
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.minimum_version = ssl.TLSVersion.TLSv1_2
        context.load_cert_chain(cert, key)
        context.set_alpn_protocols(["http/1.1"])
        handler = type("Handler", (_Handler,), {"timeout": idle_timeout, "request_deadline": request_deadline})
        self._server = _Server(("127.0.0.1", 0), handler)
        self._server.socket = context.wrap_socket(self._server.socket, server_side=True,
                                                  do_handshake_on_connect=False)
        self._server.routes = routes
        self._server.log = log
        self._thread = threading.Thread(target=self._server.serve_forever, name=name, daemon=True)

    @property
    def port(self):
        return self._server.server_address[1]

    @property
    def url(self):
        return f"https://127.0.0.1:{self.port}"

    def start(self):
        self._thread.start()

    def stop(self):
        self._server.shutdown()
        self._server.server_close()
