// The relay's room service: one process with the match room "relay" behind Colyseus's matchmaking
// (POST /matchmake/<method>/relay, then a WebSocket to the room), plus POST /relay/connect, where a
// client checks its app id and reads the server clock before its first room.
//   node server.js STATE_DIR [PORT]   (PORT 0 or none: a free port on 127.0.0.1)
// With RELAY_TLS_CERT and RELAY_TLS_KEY (PEM files) it serves https and wss instead.
// Writes STATE_DIR/relay.env (RELAY_URL=...) and then STATE_DIR/ready; stops on SIGTERM or SIGINT.
"use strict";

const fs = require("fs");
const http = require("http");
const https = require("https");
const path = require("path");
const { Server } = require("@colyseus/core");
const { WebSocketTransport } = require("@colyseus/ws-transport");
const { RelayRoom, config } = require("./relay_room");
const { serverMs } = require("./relay_protocol");

const stateDir = process.argv[2] || ".";
const port = Number(process.argv[3] || process.env.RELAY_PORT || 0);
const host = process.env.RELAY_HOST || "127.0.0.1";
const maxMessageBytes = 256 * 1024;

function connectRoute(req, res) {
  if (req.method !== "POST" || req.url !== "/relay/connect") {
    res.writeHead(404).end();
    return;
  }
  let body = "";
  let tooLarge = false;
  req.on("data", (chunk) => {
    body += chunk;
    if (body.length > 4096) {
      tooLarge = true;
      req.destroy();
    }
  });
  req.on("end", () => {
    if (tooLarge) return;
    let options = null;
    try {
      options = JSON.parse(body);
    } catch (e) {
      options = null;
    }
    if (!options || !config.appIds.includes(String(options.appId))) {
      res.writeHead(403, { "Content-Type": "application/json" }).end(JSON.stringify({ error: "unknown app id" }));
      return;
    }
    res.writeHead(200, { "Content-Type": "application/json" }).end(JSON.stringify({ serverTime: serverMs() }));
  });
}

const tls = process.env.RELAY_TLS_CERT && process.env.RELAY_TLS_KEY;
const httpServer = tls
  ? https.createServer({ cert: fs.readFileSync(process.env.RELAY_TLS_CERT), key: fs.readFileSync(process.env.RELAY_TLS_KEY) }, connectRoute)
  : http.createServer(connectRoute);
const gameServer = new Server({
  greet: false,
  gracefullyShutdown: false,
  transport: new WebSocketTransport({ server: httpServer, maxPayload: maxMessageBytes, pingInterval: 2000, pingMaxRetries: 3 }),
});
gameServer.define("relay", RelayRoom).filterBy(["lobby", "C0", "C1"]).sortBy({ createdAt: 1 });

gameServer.listen(port, host).then(() => {
  const actual = httpServer.address().port;
  fs.mkdirSync(stateDir, { recursive: true });
  fs.writeFileSync(path.join(stateDir, "relay.env"), `RELAY_URL=${tls ? "https" : "http"}://${host}:${actual}\n`);
  fs.writeFileSync(path.join(stateDir, "ready"), "");
  console.log(`relay service on ${host}:${actual}`);
});

for (const signal of ["SIGTERM", "SIGINT"]) {
  process.on(signal, () => {
    gameServer.gracefullyShutdown(false).finally(() => process.exit(0));
    setTimeout(() => process.exit(0), 2000).unref();
  });
}
