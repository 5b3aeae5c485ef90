#!/usr/bin/python3
"""A stand-in for the update service on 127.0.0.1.

Usage: kyupdateserver.py MODE PORTFILE LOGFILE
Writes the port it listens on to PORTFILE, one JSON line per request to LOGFILE, and answers
each request as MODE says: text, html, empty, plain (type text/plain), octet (type
application/octet-stream), fail (status 500), garbage (not HTTP at all) or silent (never
answers). Each log line holds the request's head as it came ("head") besides its parts, and
every byte of the request as it arrived, line, headers and body ("raw", one character per byte).
Every connection taken, whether a request follows or not, adds one line to LOGFILE.connections.
In the mode web, a GET is answered by its path:
  /img/<name>.png          a small PNG image, type image/png
  /status/<code>/<name>    that status with a short HTML page as its body
  /type/<type>/<name>      status 200 of that content type ("_" stands for "/", "%3B" for ";")
  /answer/<text>           status 200, type text/plain, the percent-decoded text as body
  /big/<name>              a PNG type whose body is over the cache's 16 MiB limit
  /silent/<name>           no answer at all
  /file/<name>             the file <name> of the folder "files" beside LOGFILE, type text/xml
"""
import http.server
import json
import os
import sys
import struct
import time
import urllib.parse
import zlib

mode, port_file, log_file = sys.argv[1], sys.argv[2], sys.argv[3]

ANSWERS = {
    'text': ('text/html', b'KAV Studio 2.1 is available.\n'),
    'html': ('text/html', b'<html><body><b>New</b> version <script>alert(1)</script></body></html>'),
    'empty': ('text/html', b''),
    'plain': ('text/plain', b'Version 2.1 is out\n'),
    'octet': ('application/octet-stream', b'Version 2.1 is out\n'),
}


def png_image():
    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data
                + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff))
    rows = b''.join(b'\x00' + b'\xff\x00\x00' * 4 for _ in range(4))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 4, 4, 8, 2, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b''))


def web_answer(path):
    """(status, type, body) for a GET of the mode web; None: never answer."""
    parts = path.split('?')[0].split('/')
    kind = parts[1] if len(parts) > 1 else ''
    if kind == 'img':
        return 200, 'image/png', png_image()
    if kind == 'status' and len(parts) > 2:
        return int(parts[2]), 'text/html', b'<html><body>error page</body></html>'
    if kind == 'type' and len(parts) > 2:
        return 200, urllib.parse.unquote(parts[2]).replace('_', '/'), b'body of ' + path.encode()
    if kind == 'answer' and len(parts) > 2:
        return 200, 'text/plain', urllib.parse.unquote('/'.join(parts[2:])).encode()
    if kind == 'big':
        return 200, 'image/png', png_image() + b'\0' * (17 * 1024 * 1024)
    if kind == 'silent':
        return None
    if kind == 'file' and len(parts) > 2 and parts[2] not in ('', '.', '..'):
        try:
            with open(os.path.join(os.path.dirname(log_file), 'files', parts[2]), 'rb') as f:
                return 200, 'text/xml', f.read()
        except OSError:
            pass
    return 404, 'text/html', b'<html><body>not here</body></html>'


class Recorder:
    """A connection's input that keeps every byte read from it, until taken."""

    def __init__(self, stream):
        self.stream = stream
        self.seen = bytearray()

    def readline(self, *args):
        line = self.stream.readline(*args)
        self.seen += line
        return line

    def read(self, *args):
        data = self.stream.read(*args)
        self.seen += data
        return data

    def take(self):
        data = bytes(self.seen)
        self.seen.clear()
        return data

    def __getattr__(self, name):
        return getattr(self.stream, name)


class Handler(http.server.BaseHTTPRequestHandler):
    def setup(self):
        super().setup()
        self.rfile = Recorder(self.rfile)
        with open(log_file + '.connections', 'a') as log:
            log.write(json.dumps({'peer': self.client_address[0]}) + '\n')

    def do_POST(self):
        length = int(self.headers.get('Content-Length', '0'))
        body = self.rfile.read(length)
        with open(log_file, 'a') as log:
            log.write(json.dumps({'method': self.command, 'path': self.path,
                                  'head': self.requestline + '\r\n' + ''.join(
                                      '%s: %s\r\n' % (k, v) for k, v in self.headers.items()),
                                  'type': self.headers.get('Content-Type'),
                                  'body': body.decode('latin-1'),
                                  'raw': self.rfile.take().decode('latin-1')}) + '\n')
        if mode == 'web':
            answer = web_answer(self.path)
            if answer is None:
                time.sleep(3600)
                return
            status, kind, data = answer
            if status in (204, 304):
                data = b''
            self.send_response(status)
            self.send_header('Content-Type', kind)
            self.send_header('Content-Length', str(len(data)))
            self.end_headers()
            self.wfile.write(data)
            return
        if mode == 'silent':
            time.sleep(3600)
            return
        if mode == 'fail':
            self.send_response(500)
            self.send_header('Content-Length', '0')
            self.end_headers()
            return
        if mode == 'garbage':
            self.wfile.write(b'\x00\xff\xfe not an answer at all\r\n\r\n')
            self.wfile.flush()
            return
        kind, answer = ANSWERS[mode]
        self.send_response(200)
        self.send_header('Content-Type', kind)
        self.send_header('Content-Length', str(len(answer)))
        self.end_headers()
        self.wfile.write(answer)

    do_GET = do_POST

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
server.daemon_threads = True
with open(port_file + '.tmp', 'w') as f:
    f.write(str(server.server_address[1]))
os.rename(port_file + '.tmp', port_file)
server.serve_forever()
