#!/usr/bin/python3
"""A stand-in for the update service on 127.0.0.1.

Usage: kyupdateserver.py MODE PORTFILE LOGFILE
Writes the port it listens on to PORTFILE, one JSON line per request to LOGFILE, and answers
each request as MODE says: text, html, empty, fail (status 500), garbage (not HTTP at all) or
silent (never answers).
"""
import http.server
import json
import os
import sys
import time

mode, port_file, log_file = sys.argv[1], sys.argv[2], sys.argv[3]

ANSWERS = {
    'text': b'KAV Studio 2.1 is available.\n',
    'html': b'<html><body><b>New</b> version <script>alert(1)</script></body></html>',
    'empty': b'',
}


class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        length = int(self.headers.get('Content-Length', '0'))
        body = self.rfile.read(length)
        with open(log_file, 'a') as log:
            log.write(json.dumps({'method': self.command, 'path': self.path,
                                  'type': self.headers.get('Content-Type'),
                                  'body': body.decode('latin-1')}) + '\n')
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
        answer = ANSWERS[mode]
        self.send_response(200)
        self.send_header('Content-Type', 'text/html')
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
