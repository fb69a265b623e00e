#!/usr/bin/env python3
"""Serves one picture on 127.0.0.1 three ways, for bench/run-onlynew-bench:
/same.jpg      the same bytes with an ETag and Last-Modified, answering 304 when asked with them;
/plain.jpg     the same bytes without validators;
/changing.jpg  the bytes with one byte changed on every request, without validators.
Usage: picture-server.py <picture> <port file>; writes the port it listens on into the port file."""
import http.server
import os
import sys

picture = bytearray(open(sys.argv[1], "rb").read())
if picture[:2] != b"\xff\xd8":
    sys.exit("not a JPEG: " + sys.argv[1])
# A comment segment right after the start marker holds the byte that changes; decoders skip it.
comment = b"\xff\xfe\x00\x03"
picture[2:2] = comment + b"\x00"
changing_at = 2 + len(comment)
etag = b'"bench-1"'
last_modified = b"Mon, 14 Dec 2026 08:00:00 GMT"


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    requests = 0

    def log_message(self, *arguments):
        pass

    def answer(self, body, validators):
        self.send_response(200)
        self.send_header("Content-Type", "image/jpeg")
        self.send_header("Content-Length", str(len(body)))
        if validators:
            self.send_header("ETag", etag.decode())
            self.send_header("Last-Modified", last_modified.decode())
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        if self.path == "/same.jpg":
            if self.headers.get("If-None-Match", "").encode() == etag:
                self.send_response(304)
                self.send_header("ETag", etag.decode())
                self.end_headers()
                return
            self.answer(picture, True)
        elif self.path == "/plain.jpg":
            self.answer(picture, False)
        elif self.path == "/changing.jpg":
            Handler.requests += 1
            picture[changing_at] = Handler.requests % 256
            self.answer(bytes(picture), False)
        else:
            self.send_error(404)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
with open(sys.argv[2] + ".part", "w") as port_file:
    port_file.write(str(server.server_address[1]))
os.replace(sys.argv[2] + ".part", sys.argv[2])
server.serve_forever()
