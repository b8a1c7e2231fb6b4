// A room service that misbehaves on purpose, for the tests of our link's hostile-input rules: it
// answers the connection and matchmaking like the real one, welcomes the player into a room with a
// second player, then sends frames of kinds nobody knows, a flood of 300 calls, and, once the player
// calls "SendBig", one message of 300 KiB. Prints its address ("http://127.0.0.1:PORT") on its first
// line; ends by itself when the player's socket closes or after 20 s.
//   node hostile_service.js [flood|silent|cut]
// "silent" welcomes the player and then sends nothing more; "cut" ends the socket right after the welcome.
"use strict";

const http = require("http");
const { WebSocketServer } = require("ws");
const { Packr } = require("@colyseus/msgpackr");
const { Kind, Msg } = require("./relay_protocol");

const mode = process.argv[2] || "flood";
const packr = new Packr({ useRecords: false });
const roomData = (kind, body) => Buffer.concat([Buffer.from([13, kind]), packr.pack(body)]);

const server = http.createServer((req, res) => {
  req.resume();
  req.on("end", () => {
    res.writeHead(200, { "Content-Type": "application/json" });
    if (req.url === "/relay/connect") res.end(JSON.stringify({ serverTime: 5000 }));
    else res.end(JSON.stringify({ room: { roomId: "hostileRoom", processId: "hostileProcess" }, sessionId: "s1" }));
  });
});
const wss = new WebSocketServer({ server });
wss.on("connection", (ws) => {
  ws.send(Buffer.concat([Buffer.from([10, 3]), Buffer.from("tok"), Buffer.from([4]), Buffer.from("none")]));
  ws.on("message", (data) => {
    const b = Buffer.from(data);
    if (b[0] === 13 && b[1] === Msg.Hello) {
      const players = [1, 2].map((actor) => ({ actor, userId: "", nickName: actor === 1 ? "Cpp" : "Flooder", properties: [], inactive: false }));
      ws.send(roomData(Msg.Welcome, { created: true, actor: 1, t: 5000, room: { name: "Room_66666", isOpen: true, isVisible: true, maxPlayers: 2, master: 1, properties: [], players } }));
      if (mode === "silent") return;
      if (mode === "cut") {
        setTimeout(() => ws.terminate(), 100);
        return;
      }
      ws.send(Buffer.from([99, 1, 2, 3]));
      ws.send(roomData(77, { what: "unknown" }));
      ws.send(Buffer.concat([Buffer.from([13, 0xa3]), Buffer.from("abc"), packr.pack({})]));
      ws.send(roomData(Msg.RpcOut, { sender: 2, view: 1, method: "GroupInfo" }));  // no parameter
      for (let i = 0; i < 300; i++) ws.send(roomData(Msg.RpcOut, { sender: 2, view: 1, method: "ChatMessage", param: [Kind.Text, String(i)] }));
      ws.send(roomData(Msg.Time, { t: 6000 }));
    } else if (b[0] === 13 && b[1] === Msg.Rpc) {
      ws.send(roomData(Msg.RpcOut, { sender: 2, view: 1, method: "Big", param: [Kind.Bytes, Buffer.alloc(300 * 1024, 7)] }));
    }
  });
  ws.on("close", () => process.exit(0));
});
server.listen(0, "127.0.0.1", () => console.log(`http://127.0.0.1:${server.address().port}`));
setTimeout(() => process.exit(0), 20000).unref();
