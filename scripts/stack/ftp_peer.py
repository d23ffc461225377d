#!/usr/bin/python3
"""FTP peer of the dev stack (pyftpdlib), on loopback.

Knows the users of a "login password" file (lines starting with "#" are comments); each one
logs in to a home folder of its own under --home-dir, with read and list rights only.
"""
import argparse
import logging
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def read_users(path):
    users = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            login, password = line.split(None, 1)
            users.append((login, password.strip()))
    return users


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--users", required=True, help="file of \"login password\" lines")
    parser.add_argument("--home-dir", required=True)
    parser.add_argument("--passive-ports", required=True, help="FIRST-LAST")
    args = parser.parse_args()

    logging.basicConfig(stream=sys.stdout, level=logging.INFO,
                        format="%(asctime)s ftp %(levelname)s %(message)s")
    authorizer = DummyAuthorizer()
    for login, password in read_users(args.users):
        home = os.path.join(args.home_dir, login)
        os.makedirs(home, exist_ok=True)
        with open(os.path.join(home, "LEIA-ME.txt"), "w", encoding="utf-8") as f:
            f.write("Pasta de " + login + " no servidor FTP de desenvolvimento.\n")
        authorizer.add_user(login, password, home, perm="elr")

    first, last = (int(p) for p in args.passive_ports.split("-"))
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.passive_ports = range(first, last + 1)
    handler.banner = "dev-stack FTP ready."
    handler.timeout = 60
    handler.auth_failed_timeout = 0  # wrong passwords are part of the tests: answer at once

    server = FTPServer((args.host, args.port), handler)
    server.serve_forever()


if __name__ == "__main__":
    main()
