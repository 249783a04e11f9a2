#!/usr/bin/env python3
"""Serves the browser build's site folder over HTTP (or HTTPS) for a look.

    tools/web/serve.py [--folder build/web/site] [--host 127.0.0.1] [--port 8000]
                       [--certfile cert.pem --keyfile key.pem]

--host 0.0.0.0 lets a phone on the same network open it. Phone browsers read the accelerometer
only on a secure page: https://, or http://localhost (Android's `adb reverse` gives a phone one).
"""

import argparse
import functools
import http.server
import os
import ssl
import sys


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    # WebAssembly compiles while it downloads only when served with its own type.
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
    }

    def end_headers(self):
        # A rebuilt site shows at the next reload, not a cached older one.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()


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

    handler = functools.partial(SiteHandler, directory=args.folder)
    try:
        server = http.server.ThreadingHTTPServer((args.host, args.port), handler)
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
