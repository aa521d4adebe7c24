#!/usr/bin/env python3
"""Serves the built page (build/web) for playing and for the browser tests: the right types for
WebAssembly and the manifest, the gzip copy of a file to a browser that takes it, and validators
(ETag, Last-Modified) on every file, so a return visit downloads only what changed. The game's
files carry their build's hash in their names and are cached for a year; the rest (the page,
its script, the service worker, the manifest) is checked with the server on every visit, so a
rebuilt page is seen at once. Binds to 127.0.0.1 unless told otherwise, and prints the address."""
import argparse
import email.utils
import functools
import http.server
import os
import re
import sys

# recess.HASH.js, .wasm, .data (see stamp_build.py): a new build gives new names.
HASHED = re.compile(r"^recess\.[0-9a-f]{12}\.(js|wasm|data)$")

TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".html": "text/html; charset=utf-8",
    ".webmanifest": "application/manifest+json",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".data": "application/octet-stream",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        kind = TYPES.get(os.path.splitext(path)[1])
        gz = path + ".gz"
        takes_gzip = "gzip" in self.headers.get("Accept-Encoding", "")
        if kind is None or not os.path.isfile(path):
            return super().send_head()
        use_gz = takes_gzip and os.path.isfile(gz) and os.path.getmtime(gz) >= os.path.getmtime(path)
        chosen = gz if use_gz else path
        try:
            f = open(chosen, "rb")
        except OSError:
            self.send_error(404, "File not found")
            return None
        stat = os.fstat(f.fileno())
        # The compressed and the plain copy are different bodies: each has its own tag.
        etag = '"%x-%x%s"' % (stat.st_mtime_ns, stat.st_size, "-gz" if use_gz else "")
        modified = email.utils.formatdate(int(os.path.getmtime(path)), usegmt=True)
        if self.not_modified(etag, os.path.getmtime(path)):
            f.close()
            self.send_response(304)
            self.send_validators(path, etag, modified)
            self.end_headers()
            return None
        self.send_response(200)
        self.send_header("Content-Type", kind)
        if use_gz:
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(stat.st_size))
        self.send_validators(path, etag, modified)
        self.end_headers()
        return f

    def not_modified(self, etag, mtime):
        tags = self.headers.get("If-None-Match")
        if tags is not None:
            return etag in [t.strip() for t in tags.split(",")] or tags.strip() == "*"
        since = self.headers.get("If-Modified-Since")
        if since:
            try:
                return int(mtime) <= email.utils.parsedate_to_datetime(since).timestamp()
            except (TypeError, ValueError, OverflowError):
                return False
        return False

    def send_validators(self, path, etag, modified):
        self.send_header("ETag", etag)
        self.send_header("Last-Modified", modified)
        self.send_header("Vary", "Accept-Encoding")
        if HASHED.match(os.path.basename(path)):
            self.send_header("Cache-Control", "public, max-age=31536000, immutable")
        else:
            self.send_header("Cache-Control", "no-cache")

    def log_message(self, fmt, *args):
        if os.environ.get("RECESS_SERVE_QUIET") != "1":
            super().log_message(fmt, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("folder")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    args = parser.parse_args()
    handler = functools.partial(Handler, directory=args.folder)
    try:
        server = http.server.ThreadingHTTPServer((args.host, args.port), handler)
    except OSError as e:
        sys.exit(f"serve: cannot listen on {args.host}:{args.port}: {e.strerror}")
    host, port = server.server_address[:2]
    print(f"Recess is served at http://{host}:{port}/ (Ctrl+C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
