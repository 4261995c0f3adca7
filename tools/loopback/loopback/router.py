"""The instance router: tells a signed-in client where its hideout and its
matches are, and signs the one-time ticket it connects with. The loopback
world has one game server that hosts every hideout and every raid; it has no
training zone, so the intro deployment lands in the hideout. A party member
following the leader asks for a ticket into the leader's hideout; the router
grants it only while the social server has the player in that leader's party.
The game server asks for the next ticket itself when the drop pod launches, a
recap ends or a visitor goes home, and for the party of a player who launches
a drop (to run its ready check), showing the service token."""
import hmac

from . import tickets
from .https import Reply, bearer, error


class Router:
    def __init__(self, store, ticket_key, service_token, log, leader_of=None, party_of=None):
        """leader_of(account id) -> (id, name) of the leader of the player's
        party, when the player follows one; None otherwise. party_of(account
        id) -> the player's party as the game server reads it, or None."""
        self.store = store
        self.leader_of = leader_of
        self.party_of = party_of
        self.ticket_key = ticket_key
        self.service_token = service_token
        self.game_address = None
        self.log = log

    def _ticket(self, account, instance, loadout="starter", map_type="hideout", region=0, host=None):
        if self.game_address is None:
            return error("the game server is not up yet", 503)
        token = tickets.sign(self.ticket_key, account.id, account.display_name, instance, loadout, map_type,
                             region, host)
        return Reply({"address": self.game_address, "token": token})

    def _is_game_server(self, headers):
        shown = bearer(headers) or ""
        return hmac.compare_digest(shown.encode("utf-8"), self.service_token.encode("utf-8"))

    def _signed_in(self, headers):
        return self.store.account_for_token(bearer(headers))

    def routes(self):
        def intro_status(body, headers):
            account = self._signed_in(headers)
            if account is None:
                return error("unauthorized", 401)
            return Reply({"has_completed_intro": account.intro_completed})

        def instance(body, headers):
            account = self._signed_in(headers)
            if account is None:
                return error("unauthorized", 401)
            kind = body.get("instance_type")
            if kind == "hideout":
                return self._ticket(account, "hideout")
            if kind == "intro":
                self.store.complete_intro(account.id)
                self.log(f"{account.display_name}: no training zone here, the intro lands in the hideout")
                return self._ticket(account, "hideout")
            if kind == "match":
                loadout = "custom" if body.get("loadout_type") == "custom" else "starter"
                map_type = body.get("map_type") if isinstance(body.get("map_type"), str) else ""
                return self._ticket(account, "raid", loadout, map_type or "abandoned_settlement")
            return error("unknown instance_type")

        def skip_tutorial(body, headers):
            account = self._signed_in(headers)
            if account is None:
                return error("unauthorized", 401)
            self.store.complete_intro(account.id)
            return Reply({})

        def join_hideout(body, headers):
            account = self._signed_in(headers)
            if account is None:
                return error("unauthorized", 401)
            leader = body.get("leader_id")
            if not isinstance(leader, int) or isinstance(leader, bool):
                return error("leader_id must be an integer")
            host = self.leader_of(account.id) if self.leader_of is not None else None
            if host is None or host[0] != leader:
                return error("not in that player's party", 403)
            self.log(f"{account.display_name} follows {host[1]} into {host[1]}'s hideout")
            return self._ticket(account, "hideout", host=host)

        def server_party(body, headers):
            if not self._is_game_server(headers):
                return error("unauthorized", 401)
            player = body.get("player")
            if not isinstance(player, int) or isinstance(player, bool):
                return error("player must be an integer")
            party = self.party_of(player) if self.party_of is not None else None
            return Reply({"party": party})

        def server_ticket(body, headers):
            if not self._is_game_server(headers):
                return error("unauthorized", 401)
            player = body.get("player")
            account = self.store.account(player) if isinstance(player, int) else None
            if account is None:
                return error("unknown player", 404)
            kind = body.get("instance")
            if kind not in ("hideout", "raid"):
                return error("unknown instance")
            loadout = "custom" if body.get("loadout") == "custom" else "starter"
            map_type = body.get("map") if isinstance(body.get("map"), str) else "hideout"
            region = body.get("region") if isinstance(body.get("region"), int) and body["region"] >= 0 else 0
            self.log(f"{account.display_name} goes to the {kind}")
            return self._ticket(account, kind, loadout, map_type, region)

        return {
            "/intro-status": intro_status,
            "/instance": instance,
            "/skip-tutorial": skip_tutorial,
            "/join-hideout": join_hideout,
            "/server/ticket": server_ticket,
            "/server/party": server_party,
        }
