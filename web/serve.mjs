// Serves the web game (build-web/app by default) over HTTP, gzipped where the
// browser accepts it. Loopback only unless a bind address is given.
//
//   node web/serve.mjs [--root DIR] [--host 127.0.0.1] [--port 8700]
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.json': 'application/json',
};

// Starts the server; resolves to {server, url} once it listens.
export function serve({ root, host = '127.0.0.1', port = 8700 }) {
  const base = path.resolve(root);
  const packed = new Map(); // path -> {mtimeMs, gz}
  const server = http.createServer((req, res) => {
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch {
      res.writeHead(400).end('bad address');
      return;
    }
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.join(base, path.normalize(rel));
    if (!file.startsWith(base + path.sep)) {
      res.writeHead(403).end('outside the game folder');
      return;
    }
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found: ' + rel);
        return;
      }
      const headers = {
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
      };
      const gzip = /\bgzip\b/.test(req.headers['accept-encoding'] || '');
      if (!gzip) {
        res.writeHead(200, { ...headers, 'Content-Length': st.size });
        if (req.method === 'HEAD') return res.end();
        fs.createReadStream(file).pipe(res);
        return;
      }
      let entry = packed.get(file);
      if (!entry || entry.mtimeMs !== st.mtimeMs) {
        entry = { mtimeMs: st.mtimeMs, gz: zlib.gzipSync(fs.readFileSync(file), { level: 9 }) };
        packed.set(file, entry);
      }
      res.writeHead(200, { ...headers, 'Content-Encoding': 'gzip', 'Content-Length': entry.gz.length });
      res.end(req.method === 'HEAD' ? undefined : entry.gz);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      const p = server.address().port;
      const shown = host.includes(':') ? `[${host}]` : host;
      resolve({ server, url: `http://${shown}:${p}/` });
    });
  });
}

function addressesForPhones(port) {
  const out = [];
  for (const list of Object.values(os.networkInterfaces())) {
    for (const a of list || []) {
      if (a.family === 'IPv4' && !a.internal) out.push(`http://${a.address}:${port}/`);
    }
  }
  return out;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const opt = (name, fallback) => {
    const i = args.indexOf('--' + name);
    if (i < 0) return fallback;
    if (i + 1 >= args.length) {
      console.error(`serve: --${name} needs a value`);
      process.exit(2);
    }
    return args[i + 1];
  };
  const here = path.dirname(fileURLToPath(import.meta.url));
  const root = opt('root', path.join(here, '..', 'build-web', 'app'));
  const host = opt('host', '127.0.0.1');
  const port = Number(opt('port', '8700'));
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    console.error(`serve: --port must be a port number, not ${opt('port')}`);
    process.exit(2);
  }
  if (!fs.existsSync(path.join(root, 'stepstone.js'))) {
    console.error(`serve: no web game in ${root}; build it with ./web.sh`);
    process.exit(1);
  }
  serve({ root, host, port }).then(({ url }) => {
    if (host === '0.0.0.0' || host === '::') {
      const urls = addressesForPhones(new URL(url).port);
      console.log(`stepstone: open ${urls[0] || url} (on a phone on the same network)`);
    } else {
      console.log(`stepstone: open ${url}`);
    }
  }, (err) => {
    console.error(`serve: cannot listen on ${host}:${port}: ${err.message}`);
    process.exit(1);
  });
}
