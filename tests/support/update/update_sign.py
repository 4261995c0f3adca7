#!/usr/bin/python3
"""Independent signer for the self-update tests.

Reads one JSON request on standard input and writes a JSON list of answers:
  {"seed": "<hex of an Ed25519 secret seed>",
   "jobs": [{"manifest": {...}},            -> {"canonical": text, "signature": base64}
            {"message": "text"},            -> {"signature": base64}
            {"public_key": true},           -> {"public_key": base64}
            {"file_digest": "/path"}]}      -> {"sha256": hex, "size": n}
The compact form of a manifest is built here on its own: its fields in
declaration order, the platforms in enum order, no whitespace, JSON escapes
of control characters with lower-case hex, everything else raw UTF-8.
"""
import base64
import hashlib
import json
import sys

from cryptography.hazmat.primitives import serialization
from cryptography.hazmat.primitives.asymmetric.ed25519 import Ed25519PrivateKey

MANIFEST_FIELDS = ["manifest_version", "version", "git_sha", "released_at", "platforms"]
ARTIFACT_FIELDS = ["url", "sha256", "size"]
PLATFORMS = ["LinuxX64", "WindowsX64", "MacOsX64", "MacOsArm64"]


def canonical(manifest):
    ordered = {name: manifest[name] for name in MANIFEST_FIELDS}
    ordered["platforms"] = {
        platform: {name: manifest["platforms"][platform][name] for name in ARTIFACT_FIELDS}
        for platform in PLATFORMS if platform in manifest["platforms"]
    }
    return json.dumps(ordered, separators=(",", ":"), ensure_ascii=False)


def main():
    request = json.load(sys.stdin)
    key = Ed25519PrivateKey.from_private_bytes(bytes.fromhex(request["seed"]))
    answers = []
    for job in request["jobs"]:
        if "manifest" in job:
            text = canonical(job["manifest"])
            answers.append({"canonical": text,
                            "signature": base64.b64encode(key.sign(text.encode("utf-8"))).decode()})
        elif "message" in job:
            answers.append({"signature": base64.b64encode(key.sign(job["message"].encode("utf-8"))).decode()})
        elif "public_key" in job:
            raw = key.public_key().public_bytes(serialization.Encoding.Raw, serialization.PublicFormat.Raw)
            answers.append({"public_key": base64.b64encode(raw).decode()})
        elif "file_digest" in job:
            with open(job["file_digest"], "rb") as f:
                data = f.read()
            answers.append({"sha256": hashlib.sha256(data).hexdigest(), "size": len(data)})
    json.dump(answers, sys.stdout)


if __name__ == "__main__":
    main()
