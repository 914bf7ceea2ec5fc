#!/usr/bin/env python3
"""A slow network for ssh, used as its ProxyCommand: delay_relay.py PORT DELAY_MS

Connects to 127.0.0.1:PORT and passes bytes between that connection and standard input and
output, holding each chunk for half of DELAY_MS in each direction, so that a request and its
answer cost DELAY_MS more than on the loopback. Chunks leave in the order they came, and a chunk
is held from the moment it was read, so a burst of chunks costs the delay once, not per chunk.
"""

import os
import queue
import socket
import sys
import threading
import time


def pump(read, write, hold):
    """Reads chunks with `read` and writes each with `write` `hold` seconds after it came."""
    if hold <= 0:
        while chunk := read():
            write(chunk)
        return
    held = queue.SimpleQueue()

    def deliver():
        while (item := held.get()) is not None:
            due, chunk = item
            wait = due - time.monotonic()
            if wait > 0:
                time.sleep(wait)
            write(chunk)

    writer = threading.Thread(target=deliver, daemon=True)
    writer.start()
    while chunk := read():
        held.put((time.monotonic() + hold, chunk))
    held.put(None)
    writer.join()


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: delay_relay.py PORT DELAY_MS")
    port, hold = int(sys.argv[1]), float(sys.argv[2]) / 2000
    server = socket.create_connection(("127.0.0.1", port))
    server.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)

    def to_server():
        pump(lambda: os.read(0, 65536), server.sendall, hold)
        server.shutdown(socket.SHUT_WR)

    def write_out(chunk):
        while chunk:
            chunk = chunk[os.write(1, chunk):]

    upstream = threading.Thread(target=to_server, daemon=True)
    upstream.start()
    pump(lambda: server.recv(65536), write_out, hold)
    # The server has closed: ssh has nothing more to say to it either.


if __name__ == "__main__":
    main()
