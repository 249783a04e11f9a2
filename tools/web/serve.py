#!/usr/bin/env python3
"""Serves the browser build's site folder over HTTP (or HTTPS) for a look.

    tools/web/serve.py [--folder build/web/site] [--host 127.0.0.1] [--port 8000]
                       [--certfile cert.pem --keyfile key.pem]

--host 0.0.0.0 lets a phone on the same network open it. Phone browsers read the accelerometer
only on a secure page: https://, or http://localhost (Android's `adb reverse` gives a phone one).

A file with a compressed copy beside it (NAME.br, NAME.gz, made by the build) is sent as that
copy to a browser that accepts its encoding (brotli first), or answered "not modified" when the
browser's copy is as new. Files whose names carry their content hash never change and may be
kept for a year; every other file, and every answer that is not the file itself (a 404), is
checked again at each visit.
"""

import argparse
import email.utils
import functools
import http.server
import os
import re
import ssl
import sys

HASHED = re.compile(r"\.[0-9a-f]{12}\.[a-z0-9]+$")
# The compressed copies the build makes, the smallest first.
ENCODINGS = [("br", ".br"), ("gzip", ".gz")]


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    # WebAssembly compiles while it downloads only when served with its own type.
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".webmanifest": "application/manifest+json",
    }

    def log_message(self, format, *args):
        if not getattr(self.server, "quiet", False):
            super().log_message(format, *args)

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        accepted = [part.split(";")[0].strip()
                    for part in self.headers.get("Accept-Encoding", "").split(",")]
        found = next(((coding, path + suffix) for coding, suffix in ENCODINGS
                      if coding in accepted and os.path.isfile(path + suffix)), None)
        if found is None or not os.path.isfile(path):
            return super().send_head()
        coding, packed = found
        try:
            file = open(packed, "rb")
        except OSError:
            return super().send_head()
        stat = os.fstat(file.fileno())
        if self.unchanged_since_asked(stat.st_mtime):
            file.close()
            self.send_response(304)
            self.end_headers()
            return None
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", coding)
        self.send_header("Content-Length", str(stat.st_size))
        self.send_header("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))
        self.end_headers()
        return file

    def unchanged_since_asked(self, modified):
        """Whether the browser's copy (If-Modified-Since) is as new as the file, as the
        library's handler answers it for a file sent as it is."""
        if "If-Modified-Since" not in self.headers or "If-None-Match" in self.headers:
            return False
        try:
            since = email.utils.parsedate_to_datetime(self.headers["If-Modified-Since"])
        except (TypeError, IndexError, OverflowError, ValueError):
            return False
        return since.tzinfo is not None and int(modified) <= since.timestamp()

    def send_response(self, code, message=None):
        self.status = code
        super().send_response(code, message)

    def end_headers(self):
        self.send_header("Vary", "Accept-Encoding")
        # Only the file itself never changes: a missing one (a site half uploaded) may be
        # there at the next visit.
        if HASHED.search(self.path.split("?", 1)[0]) and getattr(self, "status", 200) == 200:
            self.send_header("Cache-Control", "public, max-age=31536000, immutable")
        else:
            # A rebuilt site shows at the next visit, never a cached older page or worker.
            self.send_header("Cache-Control", "no-cache")
        super().end_headers()


def make_server(folder, host, port, quiet=False):
    """A threading server of folder; OSError when it cannot listen."""
    handler = functools.partial(SiteHandler, directory=folder)
    server = http.server.ThreadingHTTPServer((host, port), handler)
    server.quiet = quiet
    return server


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--folder", default="build/web/site")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("--certfile", help="serve HTTPS with this certificate (PEM)")
    parser.add_argument("--keyfile", help="the certificate's private key (PEM)")
    args = parser.parse_args()

    index = os.path.join(args.folder, "index.html")
    if not os.path.isfile(index):
        sys.exit(f"serve: {index} is missing: build the site first (make web)")
    if bool(args.certfile) != bool(args.keyfile):
        sys.exit("serve: --certfile and --keyfile go together")

    try:
        server = make_server(args.folder, args.host, args.port)
    except OSError as error:
        sys.exit(f"serve: cannot listen on {args.host}:{args.port}: {error.strerror}")
    scheme = "http"
    if args.certfile:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        try:
            context.load_cert_chain(args.certfile, args.keyfile)
        except (OSError, ssl.SSLError) as error:
            sys.exit(f"serve: cannot use the certificate: {error}")
        server.socket = context.wrap_socket(server.socket, server_side=True)
        scheme = "https"
    shown = "localhost" if args.host in ("127.0.0.1", "0.0.0.0") else args.host
    print(f"Serving {args.folder} at {scheme}://{shown}:{server.server_port}/ (Ctrl-C stops)",
          flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
