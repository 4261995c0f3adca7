"""The accounts of the loopback world, in memory for the run: guests, named
accounts with scrypt password hashes, the access tokens the account service
hands out, and whether each player finished the intro."""
import hashlib
import hmac
import secrets
import threading
import unicodedata

FIRST_ACCOUNT_ID = 1001
USERNAME_BYTES = (3, 32)
DISPLAY_NAME_BYTES = (3, 20)
MIN_PASSWORD_BYTES = 8
MAX_PASSWORD_BYTES = 128
SCRYPT = {"n": 2 ** 14, "r": 8, "p": 1, "maxmem": 64 * 1024 * 1024}


def hash_password(password, salt=None):
    salt = salt or secrets.token_bytes(16)
    return salt, hashlib.scrypt(password.encode("utf-8"), salt=salt, dklen=32, **SCRYPT)


class Account:
    def __init__(self, account_id, display_name, guest):
        self.id = account_id
        self.display_name = display_name
        self.username = None
        self.password = None  # (salt, hash)
        self.guest = guest
        self.intro_completed = False


class AccountError(Exception):
    pass


def _text_bytes(text):
    return len(text.encode("utf-8"))


def check_username(name):
    if not isinstance(name, str) or not USERNAME_BYTES[0] <= _text_bytes(name) <= USERNAME_BYTES[1]:
        raise AccountError("Username must be 3-32 characters")
    if any(unicodedata.category(c).startswith("C") for c in name):
        raise AccountError("Username may not hold control characters")


def check_password(password):
    if not isinstance(password, str) or _text_bytes(password) < MIN_PASSWORD_BYTES:
        raise AccountError("Password must be at least 8 characters")
    if _text_bytes(password) > MAX_PASSWORD_BYTES:
        raise AccountError("Password is too long")


def check_display_name(name):
    if not isinstance(name, str):
        raise AccountError("Name must be 3-20 characters")
    name = name.strip()
    if not DISPLAY_NAME_BYTES[0] <= _text_bytes(name) <= DISPLAY_NAME_BYTES[1]:
        raise AccountError("Name must be 3-20 characters")
    if not all(c.isalnum() or c in "_-" for c in name):
        raise AccountError("Only letters, numbers, _ and - allowed")
    return name


class AccountStore:
    """Thread-safe; every service of the world shares one."""

    def __init__(self):
        self._lock = threading.Lock()
        self._accounts = {}
        self._by_username = {}
        self._tokens = {}
        self._next_id = FIRST_ACCOUNT_ID

    def _new_account(self, display_name, guest):
        account = Account(self._next_id, display_name, guest)
        self._next_id += 1
        self._accounts[account.id] = account
        return account

    def _issue_token(self, account):
        token = secrets.token_urlsafe(32)
        self._tokens[token] = account.id
        return token

    def create_guest(self):
        with self._lock:
            account = self._new_account(f"Guest-{self._next_id % 10000:04d}", True)
            return account, self._issue_token(account)

    def register(self, username, password):
        check_username(username)
        check_password(password)
        with self._lock:
            if username.casefold() in self._by_username:
                raise AccountError("Username already taken")
            account = self._new_account(username, False)
            self._set_login(account, username, password)
            return account, self._issue_token(account)

    def login(self, username, password):
        with self._lock:
            account_id = self._by_username.get(str(username).casefold())
            account = self._accounts.get(account_id)
        if account is None or account.password is None:
            hash_password(str(password))  # the same time whether the name exists or not
            raise AccountError("Invalid username or password")
        salt, expected = account.password
        if not hmac.compare_digest(hash_password(str(password), salt)[1], expected):
            raise AccountError("Invalid username or password")
        with self._lock:
            return account, self._issue_token(account)

    def upgrade_guest(self, token, new_username, password):
        check_username(new_username)
        check_password(password)
        with self._lock:
            account = self._account_of(token)
            if account is None:
                raise AccountError("Session expired; sign in again")
            if not account.guest:
                raise AccountError("This account is not a guest")
            if new_username.casefold() in self._by_username:
                raise AccountError("Username already taken")
            self._set_login(account, new_username, password)
            account.guest = False
            account.display_name = new_username
            return account, self._issue_token(account)

    def set_display_name(self, token, name):
        name = check_display_name(name)
        with self._lock:
            account = self._account_of(token)
            if account is None:
                raise AccountError("Session expired; sign in again")
            account.display_name = name
            return account

    def set_password(self, token, password):
        check_password(password)
        with self._lock:
            account = self._account_of(token)
            if account is None:
                raise AccountError("Session expired; sign in again")
            if account.username is None:
                raise AccountError("Secure your account before setting a password")
            account.password = hash_password(password)
            return account

    def complete_intro(self, account_id):
        with self._lock:
            account = self._accounts.get(account_id)
            if account is not None:
                account.intro_completed = True

    def account_for_token(self, token):
        with self._lock:
            return self._account_of(token)

    def account(self, account_id):
        with self._lock:
            return self._accounts.get(account_id)

    def accounts(self):
        with self._lock:
            return list(self._accounts.values())

    def _account_of(self, token):
        if not isinstance(token, str):
            return None
        return self._accounts.get(self._tokens.get(token))

    def _set_login(self, account, username, password):
        account.username = username
        account.password = hash_password(password)
        self._by_username[username.casefold()] = account.id
