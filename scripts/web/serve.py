#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Serves the page's folder on 127.0.0.1, sending a file's gzip copy beside it (NAME.gz, made by
the build) to a browser that accepts gzip, with the Content-Encoding that says so.

    serve.py FOLDER [PORT]      # PORT 0 picks a free one; the first line printed names the address

Only the folder's own files are served (no listings, nothing outside it, nothing hidden), by
GET and HEAD, and only on this machine's loopback address.
"""
import http.server
import os
import sys
import urllib.parse

TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.png': 'image/png',
    '.json': 'application/json',
    '.txt': 'text/plain; charset=utf-8',
}


class PageHandler(http.server.BaseHTTPRequestHandler):
    folder = '.'
    protocol_version = 'HTTP/1.1'

    def file_for(self):
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if path.endswith('/'):
            path += 'index.html'
        parts = [p for p in path.split('/') if p]
        if any(p.startswith('.') or '\\' in p or '\0' in p for p in parts):
            return None
        file = os.path.realpath(os.path.join(self.folder, *parts))
        if os.path.commonpath([file, self.folder]) != self.folder or not os.path.isfile(file):
            return None
        return file

    def answer(self, body):
        file = self.file_for()
        if file is None:
            self.send_error(404, 'Not here')
            return
        send = file
        accepts = self.headers.get('Accept-Encoding', '')
        compressed = file + '.gz'
        gzip_ok = any(part.split(';')[0].strip() == 'gzip' and not part.replace(' ', '').endswith(';q=0')
                      for part in accepts.split(','))
        if (gzip_ok and not file.endswith('.gz') and os.path.isfile(compressed)
                and os.path.getmtime(compressed) >= os.path.getmtime(file)):
            send = compressed
        size = os.path.getsize(send)
        self.send_response(200)
        self.send_header('Content-Type', TYPES.get(os.path.splitext(file)[1], 'application/octet-stream'))
        self.send_header('Content-Length', str(size))
        if send != file:
            self.send_header('Content-Encoding', 'gzip')
        self.send_header('Vary', 'Accept-Encoding')
        # A rebuilt page is fetched again rather than taken from the browser's cache.
        self.send_header('Cache-Control', 'no-cache')
        self.end_headers()
        if body:
            with open(send, 'rb') as f:
                while chunk := f.read(1 << 16):
                    self.wfile.write(chunk)

    def do_GET(self):
        self.answer(True)

    def do_HEAD(self):
        self.answer(False)

    def log_message(self, format, *args):
        if os.environ.get('FIREWORKS_SERVE_LOG'):
            sys.stderr.write('%s %s\n' % (self.address_string(), format % args))


class PageServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A browser that goes away mid-file (a reload, a closed tab) is no fault of the page.
        if not isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            super().handle_error(request, client_address)


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    PageHandler.folder = os.path.realpath(argv[1])
    port = int(argv[2]) if len(argv) > 2 else 8080
    server = PageServer(('127.0.0.1', port), PageHandler)
    print('serving http://127.0.0.1:%d/' % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
