"""A mail server on 127.0.0.1 for the tests of sending through SMTP.

Listens on a free port and prints "PORT <n>" on a line of its own once it
takes connections. Every message it accepts is kept in the folder given:
message-<n>.eml (the bytes as received) and message-<n>.json (the envelope:
sender, recipients, the user that logged in). Each AUTH attempt is counted
in auth.log, one line per attempt with its outcome.

With --tls-dir it offers TLS with a certificate made there by openssl at
start (a test authority, ca.pem, signs the server's certificate for
127.0.0.1 and localhost; self.pem is a certificate that signs itself, for a
server nobody vouches for). Modes:

  starttls      STARTTLS offered and needed before AUTH (the usual port 587)
  tls           TLS from the first byte (port 465)
  plain         no TLS at all
  untrusted     STARTTLS with the certificate that signs itself
  size          STARTTLS, and messages over --size-limit bytes refused (the
                limit is announced, so a client that says the size is refused
                at MAIL FROM)
  refuse-data   STARTTLS, and the message refused with 552 after its data
  drop          STARTTLS, and the connection closed once the data is in,
                before any answer
  drop-login    STARTTLS, and the connection closed when the client logs
                in, before the server answers the login (the attempt is
                counted as "<mechanism> dropped")

It ends on SIGTERM or when its standard input closes (the test that started
it has gone), so a failed test never leaves it behind.
"""
import argparse
import asyncio
import json
import logging
import os
import signal
import ssl
import subprocess
import sys
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def make_certificates(folder):
    def openssl(*args):
        subprocess.run(["openssl", *args], check=True, cwd=folder,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if os.path.exists(os.path.join(folder, "server.pem")):
        return
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
            "-subj", "/CN=Devurezi test authority", "-keyout", "ca.key", "-out", "ca.pem",
            "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1",
            "-keyout", "server.key", "-out", "server.csr")
    with open(os.path.join(folder, "server.ext"), "w") as f:
        f.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n"
                "basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n")
    openssl("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
            "-CAcreateserial", "-days", "2", "-extfile", "server.ext", "-out", "server.pem")
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
            "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost",
            "-keyout", "self.key", "-out", "self.pem")


class Handler:
    def __init__(self, args):
        self.args = args
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        if self.args.mode == "drop":
            server.transport.abort()
            return "421 never sent"
        if self.args.mode == "refuse-data":
            return "552 5.3.4 Message size exceeds fixed limit"
        self.count += 1
        base = os.path.join(self.args.dir, "message-%d" % self.count)
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content or envelope.content)
        with open(base + ".json", "w") as f:
            json.dump({"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos,
                       "login": session.authenticated and session.auth_data.login.decode()
                       if isinstance(session.auth_data, LoginPassword) else None}, f)
        return "250 2.0.0 Ok: queued"


def authenticator(args):
    def check(server, session, envelope, mechanism, auth_data):
        if args.mode == "drop-login":
            with open(os.path.join(args.dir, "auth.log"), "a") as f:
                f.write("%s dropped\n" % mechanism)
            server.transport.abort()
            return AuthResult(success=False, handled=True)
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login.decode() == args.user
              and auth_data.password.decode() == args.password)
        with open(os.path.join(args.dir, "auth.log"), "a") as f:
            f.write("%s %s\n" % (mechanism, "ok" if ok else "refused"))
        return AuthResult(success=ok, handled=False, auth_data=auth_data if ok else None)
    return check


async def serve(args):
    tls = None
    if args.mode != "plain":
        make_certificates(args.tls_dir)
        tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        name = "self" if args.mode == "untrusted" else "server"
        tls.load_cert_chain(os.path.join(args.tls_dir, name + ".pem"),
                            os.path.join(args.tls_dir, name + ".key"))
    implicit = args.mode == "tls"

    handler = Handler(args)

    def factory():
        return SMTP(handler, hostname="mail.test", tls_context=None if implicit else tls,
                    require_starttls=tls is not None and not implicit,
                    authenticator=authenticator(args),
                    # Over TLS from the first byte the server does not know the
                    # connection is encrypted, so it must not wait for STARTTLS.
                    auth_require_tls=tls is not None and not implicit,
                    data_size_limit=args.size_limit if args.mode == "size" else 33554432,
                    timeout=30)

    loop = asyncio.get_running_loop()
    server = await loop.create_server(factory, "127.0.0.1", 0, ssl=tls if implicit else None)
    print("PORT %d" % server.sockets[0].getsockname()[1], flush=True)

    stop = asyncio.Event()
    loop.add_signal_handler(signal.SIGTERM, stop.set)
    loop.add_reader(sys.stdin.fileno(), lambda: stop.set() if not os.read(sys.stdin.fileno(), 4096) else None)
    await stop.wait()
    server.close()


def main():
    # A client that gives up on a certificate, or a login refused, is what
    # the tests make happen: no tracebacks or warnings in their output.
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)
    warnings.simplefilter("ignore", DeprecationWarning)
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--tls-dir")
    parser.add_argument("--mode", default="starttls",
                        choices=["starttls", "tls", "plain", "untrusted", "size", "refuse-data", "drop",
                                 "drop-login"])
    parser.add_argument("--user", default="ann")
    parser.add_argument("--password", default="secret")
    parser.add_argument("--size-limit", type=int, default=1000)
    args = parser.parse_args()
    args.tls_dir = args.tls_dir or args.dir
    asyncio.run(serve(args))


if __name__ == "__main__":
    main()
