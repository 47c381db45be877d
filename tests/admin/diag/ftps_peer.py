"""Loopback FTP peer for the upload tests: TLS required on control and data unless --plain.

Prints the listening port on the first line of standard output, then serves until killed.
Every command the client sends is appended (name only, never the argument of PASS) to --log.
"""
import argparse
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--home", required=True)
    ap.add_argument("--user", required=True)
    ap.add_argument("--password", required=True)
    ap.add_argument("--cert")
    ap.add_argument("--key")
    ap.add_argument("--plain", action="store_true")
    ap.add_argument("--log", required=True)
    a = ap.parse_args()

    auth = DummyAuthorizer()
    auth.add_user(a.user, a.password, a.home, perm="elradfmw")
    base = FTPHandler if a.plain else TLS_FTPHandler

    class Handler(base):
        def pre_process_command(self, line, cmd, arg):
            with open(a.log, "a") as f:
                f.write(cmd + "\n")
            return super().pre_process_command(line, cmd, arg)

    class DataHandler(TLS_DTPHandler):
        # A client that starts the data channel's TLS handshake before sending STOR makes the
        # channel readable early; wait for the command instead of closing it.
        def readable(self):
            if not self.receive and not self._initialized:
                return False
            return super().readable()

    Handler.authorizer = auth
    Handler.passive_ports = None
    if not a.plain:
        Handler.certfile = a.cert
        Handler.keyfile = a.key
        Handler.dtp_handler = DataHandler
        Handler.tls_control_required = True
        Handler.tls_data_required = True
    server = FTPServer(("127.0.0.1", 0), Handler)
    print(server.socket.getsockname()[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
