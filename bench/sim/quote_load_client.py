#!/usr/bin/env python3
"""One client of nimbrel-quote-load: logs in, subscribes to the level 1 and prints of every
stock of the universe and to every index (the walk mode streams them), reads until the server
closes, and prints the messages read per second and the client's own CPU.

Usage: quote_load_client.py PORT [UNIVERSE]"""
import os
import socket
import sys
import time


def main():
    port = int(sys.argv[1])
    universe = sys.argv[2] if len(sys.argv) > 2 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "sim", "data", "universe.txt")
    request = "OQload@"
    with open(universe) as f:
        for line in f:
            words = line.split("#")[0].split()
            if len(words) >= 2 and words[0] == "stock":
                request += "1D%s@TD%s@" % (words[1], words[1])
            elif len(words) >= 2 and words[0] == "index":
                request += "DD%s@" % words[1]
    s = socket.create_connection(("127.0.0.1", port))
    s.sendall(request.encode())
    messages = 0
    first = None
    cpu = time.process_time()
    while True:
        data = s.recv(1 << 20)
        if not data:
            break
        if first is None:
            first = time.monotonic()
        messages += data.count(b"@")
    seconds = time.monotonic() - (first or time.monotonic())
    print("client: %d messages in %.2f s (%.0f/s), client CPU %.2f s" %
          (messages, seconds, messages / seconds if seconds > 0 else 0, time.process_time() - cpu))


if __name__ == "__main__":
    main()
