#!/usr/bin/python3
"""Makes a private certificate authority and a server certificate signed by it.

    test_ca.py OUT_DIR [SERVER_SUBJECT]

writes OUT_DIR/ca.pem, OUT_DIR/server.pem and OUT_DIR/server.key. The server
certificate names localhost, 127.0.0.1 and ::1; with SERVER_SUBJECT, only that
common name and no alternative names (a certificate that matches no host). Everything is made afresh on
each run and is valid for one day: nothing secret is kept in the repository.
The certificates are made as the loopback world makes its own.
"""
import datetime
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools" / "loopback"))

from loopback import ca  # noqa: E402


def main(out_dir, server_subject=None):
    ca.make_authority(out_dir, authority_name="Ferrow Test CA", validity=datetime.timedelta(days=1),
                      server_subject=server_subject)


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: test_ca.py OUT_DIR [SERVER_SUBJECT]")
    main(sys.argv[1], sys.argv[2] if len(sys.argv) == 3 else None)
