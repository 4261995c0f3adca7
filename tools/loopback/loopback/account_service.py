"""The account service: the requests of the sign-in, upgrade and settings
screens (guest, password sign-in, registration, guest upgrade, display name,
password). Discord sign-in answers that it is not available here."""
from .accounts import AccountError
from .https import Reply, bearer, error

DISCORD_UNAVAILABLE = "Discord sign-in is not available here"


def routes(store, log):
    def guest(body, headers):
        account, token = store.create_guest()
        log(f"guest {account.display_name} (id {account.id}) signed in")
        return Reply({"access_token": token, "display_name": account.display_name})

    def login(body, headers):
        try:
            account, token = store.login(body.get("username"), body.get("password"))
        except AccountError as refusal:
            return error(str(refusal), 401)
        log(f"{account.display_name} (id {account.id}) signed in")
        return Reply({"access_token": token, "display_name": account.display_name})

    def register(body, headers):
        try:
            account, token = store.register(body.get("username"), body.get("password"))
        except AccountError as refusal:
            return Reply({"success": False, "error": str(refusal)})
        log(f"{account.display_name} (id {account.id}) registered")
        return Reply({"success": True, "access_token": token})

    def upgrade_guest(body, headers):
        try:
            account, token = store.upgrade_guest(body.get("token"), body.get("new_username"),
                                                 body.get("password"))
        except AccountError as refusal:
            return Reply({"success": False, "error": str(refusal)})
        log(f"guest {account.id} is now {account.display_name}")
        return Reply({"success": True, "access_token": token})

    def discord_authorize(body, headers):
        return Reply({"error": DISCORD_UNAVAILABLE})

    def discord_poll(body, headers):
        return Reply({"status": "error", "error": DISCORD_UNAVAILABLE})

    def display_name(body, headers):
        try:
            account = store.set_display_name(bearer(headers), body.get("display_name"))
        except AccountError as refusal:
            return Reply({"error": str(refusal)})
        return Reply({"display_name": account.display_name})

    def set_password(body, headers):
        try:
            store.set_password(bearer(headers), body.get("password"))
        except AccountError as refusal:
            return Reply({"error": str(refusal)})
        return Reply({"success": True})

    return {
        "/guest": guest,
        "/login": login,
        "/register": register,
        "/upgrade-guest": upgrade_guest,
        "/oauth/discord/authorize": discord_authorize,
        "/oauth/discord/poll": discord_poll,
        "/account/display-name": display_name,
        "/account/set-password": set_password,
    }
