#!/usr/bin/python3
"""SMTP peer of the dev stack (aiosmtpd), on loopback, without TLS.

AUTH PLAIN/LOGIN is offered in clear text and only the configured account is accepted;
MAIL before a successful AUTH is refused (530). Every accepted message is saved in the mail
folder as two files with the same sequence number:

    NNNNNN.eml   the message exactly as the client sent it (DATA, dot-unstuffed)
    NNNNNN.json  {"mail_from": ..., "rcpt_tos": [...], "auth_user": ..., "eml": "NNNNNN.eml"}

The .json is written after the .eml, each under a temporary name and then renamed, so a
reader that waits for the .json finds both complete; both exist before the client gets its
"250" for the message.
"""
import argparse
import asyncio
import itertools
import json
import logging
import os
import sys
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class SaveToFolder:
    def __init__(self, folder):
        self.folder = folder
        os.makedirs(folder, exist_ok=True)
        taken = [int(n[:6]) for n in os.listdir(folder) if n.endswith(".eml") and n[:6].isdigit()]
        self.numbers = itertools.count(max(taken, default=0) + 1)

    async def handle_DATA(self, server, session, envelope):
        number = f"{next(self.numbers):06d}"
        content = envelope.original_content or b""
        auth = session.auth_data
        user = auth.login.decode("utf-8", "replace") if isinstance(auth, LoginPassword) else ""
        meta = {"mail_from": envelope.mail_from, "rcpt_tos": list(envelope.rcpt_tos),
                "auth_user": user, "eml": number + ".eml"}
        self._write(number + ".eml", content)
        self._write(number + ".json", json.dumps(meta, ensure_ascii=False, indent=1).encode())
        logging.info("saved %s.eml from=%s to=%s (%d bytes)", number, envelope.mail_from,
                     ",".join(envelope.rcpt_tos), len(content))
        return f"250 2.0.0 OK: saved as {number}.eml"

    def _write(self, name, data):
        temp = os.path.join(self.folder, "." + name + ".tmp")
        with open(temp, "wb") as f:
            f.write(data)
        os.rename(temp, os.path.join(self.folder, name))


def make_authenticator(account, password):
    def authenticate(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login == account.encode()
              and auth_data.password == password.encode())
        login = getattr(auth_data, "login", b"") or b""
        logging.info("AUTH %s as %r: %s", mechanism, login.decode("utf-8", "replace"),
                     "accepted" if ok else "refused")
        return AuthResult(success=ok, handled=False, auth_data=auth_data if ok else None)
    return authenticate


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--mail-dir", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    args = parser.parse_args()

    logging.basicConfig(stream=sys.stdout, level=logging.INFO,
                        format="%(asctime)s smtp %(levelname)s %(message)s")
    # aiosmtpd logs every command line, an AUTH line with its credentials included.
    logging.getLogger("mail.log").setLevel(logging.ERROR)
    warnings.filterwarnings("ignore", message="Requiring AUTH while not requiring TLS")
    handler = SaveToFolder(args.mail_dir)
    authenticator = make_authenticator(args.user, args.password)

    def factory():
        return SMTP(handler, hostname="localhost", ident="dev-stack SMTP",
                    auth_required=True, auth_require_tls=False,
                    authenticator=authenticator, timeout=60)

    loop = asyncio.new_event_loop()
    server = loop.run_until_complete(loop.create_server(factory, args.host, args.port))
    logging.info("listening on %s:%d, saving to %s", args.host, args.port, args.mail_dir)
    try:
        loop.run_forever()
    finally:
        server.close()


if __name__ == "__main__":
    main()
