"""The instance router's tickets, as the game server of tools/test-server
checks them (tools/test-server/include/ferrow/tools/world/tickets.hpp):

    v1.<payload JSON as hex>.<HMAC-SHA256 of "v1.<payload as hex>" as hex>

A ticket into another player's hideout (a party member following the
leader) also names that host: "host" (the id) and "host_name".

The key and the router's service token are made at start and written to a
file only the user may read, which the game server is given."""
import hashlib
import hmac
import json
import os
import secrets
import time

TICKET_LIFETIME_SECONDS = 120


def make_secrets(path):
    """Makes a ticket key and a service token; writes them to path (mode 0600)."""
    key = secrets.token_bytes(32)
    token = secrets.token_urlsafe(32)
    data = json.dumps({"ticket_key": key.hex(), "service_token": token}).encode("utf-8")
    with open(os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600), "wb") as out:
        out.write(data)
    return key, token


def sign(key, player, name, instance, loadout="starter", map_type="hideout", region=0, host=None):
    """host: (id, name) of the player whose hideout this is, when not the player's own."""
    fields = {
        "player": int(player),
        "name": name,
        "instance": instance,
        "loadout": loadout,
        "map": map_type,
        "region": int(region),
        "expires": int(time.time()) + TICKET_LIFETIME_SECONDS,
        "nonce": secrets.token_hex(16),
    }
    if host is not None:
        fields["host"] = int(host[0])
        fields["host_name"] = host[1]
    payload = json.dumps(fields, separators=(",", ":"))
    signed = "v1." + payload.encode("utf-8").hex()
    mac = hmac.new(key, signed.encode("ascii"), hashlib.sha256).hexdigest()
    return signed + "." + mac
