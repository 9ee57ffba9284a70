// Serves the built page as a static host should (scripts/web and the page's tests use it):
//
//   node app/web/serve.mjs DIR [PORT]     (127.0.0.1; default port 8080)
//
// A file with a .br or .gz twin beside it is sent as that twin, with its Content-Encoding, to a
// browser that accepts it; every answer carries Last-Modified, and a request that names the same
// time again is answered 304 with no body.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json',
  '.png': 'image/png', '.ogg': 'audio/ogg', '.wav': 'audio/wav', '.ttf': 'font/ttf',
  '.txt': 'text/plain; charset=utf-8',
};
const ENCODINGS = [['br', '.br'], ['gzip', '.gz']];

function pick(file, accepted) {
  for (const [name, ext] of ENCODINGS)
    if (accepted.includes(name) && fs.existsSync(file + ext)) return { file: file + ext, name };
  return { file, name: null };
}

// Calls `sent({name, bytes, status, start, encoding})` as each answer ends (bytes: headers and
// body as written to the connection; start: when the request came); resolves to the server.
export function serve(dir, port, sent = () => {}) {
  const root = path.resolve(dir);
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '');
    const file = path.join(root, name);
    const start = Date.now();
    let encoding = null;
    res.on('finish', () => {
      const socket = req.socket;
      const bytes = socket.bytesWritten - (socket.vwCounted || 0);
      socket.vwCounted = socket.bytesWritten;
      sent({ name, bytes, status: res.statusCode, start, encoding });
    });
    if (!file.startsWith(root + path.sep) || !fs.statSync(file, { throwIfNoEntry: false })?.isFile()) {
      res.writeHead(404);
      return res.end();
    }
    const chosen = pick(file, req.headers['accept-encoding'] || '');
    const stat = fs.statSync(chosen.file);
    const modified = new Date(Math.floor(stat.mtimeMs / 1000) * 1000);
    const headers = { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                      'Last-Modified': modified.toUTCString(), 'Vary': 'Accept-Encoding',
                      'Cache-Control': 'no-cache' };
    if (chosen.name) headers['Content-Encoding'] = encoding = chosen.name;
    const since = Date.parse(req.headers['if-modified-since'] || '');
    if (since >= modified.getTime()) {
      res.writeHead(304, headers);
      return res.end();
    }
    headers['Content-Length'] = stat.size;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') return res.end();
    fs.createReadStream(chosen.file).pipe(res);
  });
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve(server)));
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [dir, port = '8080'] = process.argv.slice(2);
  if (!dir) {
    process.stderr.write('usage: node app/web/serve.mjs DIR [PORT]\n');
    process.exit(2);
  }
  serve(dir, Number(port)).then(() => process.stdout.write(`serving ${dir} on 127.0.0.1:${port}\n`));
}
