#!/usr/bin/python3
"""Loopback HTTP(S) peer for the self-update tests.

Serves the routes of a JSON file, read again for every request:
  {"/latest.json": {"status": 200, "body": "text"} ,
   "/game.bin":    {"body_file": "/path", "mode": "cut", "after": 1000}}
Modes: "normal" (default), "stall_head" (never answers), "stall_body" (sends
the head and `after` bytes, then nothing), "cut" (sends the head and `after`
bytes, then closes the connection), "endless" (a body that never ends).
With --tls-dir it makes a private CA and a certificate for 127.0.0.1 and
localhost, writes the CA to TLS_DIR/ca.pem and speaks HTTPS.
Prints "PORT <n>" once listening. Stops when its standard input closes, and
after --lifetime seconds in any case.
"""
import argparse
import datetime
import http.server
import json
import os
import socketserver
import ssl
import sys
import threading

STALL_SECONDS = 60
stop = threading.Event()


def make_tls_context(tls_dir):
    from cryptography import x509
    from cryptography.hazmat.primitives import hashes, serialization
    from cryptography.hazmat.primitives.asymmetric import ec
    from cryptography.x509.oid import NameOID
    import ipaddress

    now = datetime.datetime.utcnow()
    ca_key = ec.generate_private_key(ec.SECP256R1())
    ca_name = x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, "update test CA")])
    ca_cert = (x509.CertificateBuilder().subject_name(ca_name).issuer_name(ca_name)
               .public_key(ca_key.public_key()).serial_number(x509.random_serial_number())
               .not_valid_before(now - datetime.timedelta(minutes=5))
               .not_valid_after(now + datetime.timedelta(days=1))
               .add_extension(x509.BasicConstraints(ca=True, path_length=None), critical=True)
               .add_extension(x509.KeyUsage(digital_signature=True, content_commitment=False,
                                            key_encipherment=False, data_encipherment=False,
                                            key_agreement=False, key_cert_sign=True, crl_sign=True,
                                            encipher_only=False, decipher_only=False), critical=True)
               .sign(ca_key, hashes.SHA256()))
    key = ec.generate_private_key(ec.SECP256R1())
    cert = (x509.CertificateBuilder()
            .subject_name(x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, "127.0.0.1")]))
            .issuer_name(ca_name).public_key(key.public_key())
            .serial_number(x509.random_serial_number())
            .not_valid_before(now - datetime.timedelta(minutes=5))
            .not_valid_after(now + datetime.timedelta(days=1))
            .add_extension(x509.SubjectAlternativeName([
                x509.DNSName("localhost"), x509.IPAddress(ipaddress.ip_address("127.0.0.1"))]), critical=False)
            .sign(ca_key, hashes.SHA256()))
    with open(os.path.join(tls_dir, "ca.pem"), "wb") as f:
        f.write(ca_cert.public_bytes(serialization.Encoding.PEM))
    cert_path = os.path.join(tls_dir, "server.pem")
    with open(cert_path, "wb") as f:
        f.write(cert.public_bytes(serialization.Encoding.PEM))
        f.write(key.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8,
                                  serialization.NoEncryption()))
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert_path)
    return context


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        with open(self.server.routes_path) as f:
            routes = json.load(f)
        if self.server.log_path:
            with open(self.server.log_path, "a") as f:
                f.write(json.dumps({"path": self.path, "user_agent": self.headers.get("User-Agent")}) + "\n")
        route = routes.get(self.path)
        if route is None:
            route = {"status": 404, "body": "not found"}
        mode = route.get("mode", "normal")
        if mode == "stall_head":
            stop.wait(STALL_SECONDS)
            return
        if "body_file" in route:
            with open(route["body_file"], "rb") as f:
                body = f.read()
        else:
            body = route.get("body", "").encode()
        self.send_response(route.get("status", 200))
        if mode == "endless":
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Connection", "close")
            self.end_headers()
            chunk = b"\0" * 65536
            try:
                while not stop.is_set():
                    self.wfile.write(chunk)
            except OSError:
                pass
            return
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        after = route.get("after", len(body))
        if mode in ("stall_body", "cut"):
            self.wfile.write(body[:after])
            self.wfile.flush()
            if mode == "stall_body":
                stop.wait(STALL_SECONDS)
            self.close_connection = True
            return
        self.wfile.write(body)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--routes", required=True)
    parser.add_argument("--tls-dir")
    parser.add_argument("--log")
    parser.add_argument("--lifetime", type=float, default=300)
    args = parser.parse_args()

    server = Server(("127.0.0.1", 0), Handler)
    server.routes_path = args.routes
    server.log_path = args.log
    if args.tls_dir:
        server.socket = make_tls_context(args.tls_dir).wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print("PORT", server.server_address[1], flush=True)

    def watch_stdin():
        sys.stdin.read()
        stop.set()

    threading.Thread(target=watch_stdin, daemon=True).start()
    stop.wait(args.lifetime)
    stop.set()
    os._exit(0)


if __name__ == "__main__":
    main()
