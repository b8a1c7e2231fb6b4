// The room service's own checks, through its JavaScript client: the app id at creation and join, a
// room name used once, the size caps on properties, the rate limit (a flood is cut, a client that
// keeps flooding is sent away), unknown kinds and malformed calls ignored, a dropped player's place
// kept for the (shortened) time-to-live with the buffered calls replayed on rejoin, the master passed on.
//   node --test relay-server/test/   (scripts/test.sh runs it through ctest)
"use strict";

const test = require("node:test");
const assert = require("node:assert");
const { spawn } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { Client } = require("colyseus.js");
const { Kind, Msg } = require("../relay_protocol");

let server;
let url;
let serial = 0;

test.before(async () => {
  const state = fs.mkdtempSync(path.join(os.tmpdir(), "pelmora-relay-test-"));
  // A dropped player keeps its place for 60 s x 0.02 = 1.2 s here.
  server = spawn(process.execPath, [path.join(__dirname, "..", "server.js"), state, "0"], {
    stdio: "ignore",
    env: { ...process.env, RELAY_TTL_SCALE: "0.02" },
  });
  for (let i = 0; i < 300 && !fs.existsSync(path.join(state, "ready")); i++) await sleep(100);
  url = fs.readFileSync(path.join(state, "relay.env"), "utf8").trim().split("=")[1];
});

test.after(() => server && server.kill("SIGTERM"));

function sleep(ms) {
  return new Promise((r) => setTimeout(r, ms));
}

function names() {
  serial += 1;
  return { lobby: `TestLobby-${process.pid}-${serial}`, roomName: `Room_${process.pid}t${serial}` };
}

// A player in a room: it has said hello and been welcomed; received messages are kept by kind.
async function enter(client, method, options) {
  const room = method === "reconnect"
    ? await client.reconnect(options.token)
    : await client[method]("relay", { appId: "pelmora", C0: 0, C1: 2, maxPlayers: 2, playerTtlMs: 60000, ...options });
  const got = {};
  for (const k of Object.values(Msg)) room.onMessage(k, (m) => (got[k] = got[k] || []).push(m));
  if (method !== "reconnect") room.send(Msg.Hello, { properties: [["UserRank", [Kind.Int, 1]]] });
  for (let i = 0; i < 100 && !got[Msg.Welcome]; i++) await sleep(20);
  assert.ok(got[Msg.Welcome], "welcomed");
  return { room, got };
}

async function pair() {
  const n = names();
  const a = await enter(new Client(url), "create", { ...n, nickName: "A" });
  const b = await enter(new Client(url), "join", { lobby: n.lobby, nickName: "B" });
  return { a, b };
}

test("the app id is checked at creation and at joining", async () => {
  const n = names();
  await assert.rejects(new Client(url).create("relay", { appId: "someone-else", ...n, C0: 0, C1: 2 }));
  const a = await enter(new Client(url), "create", { ...n, nickName: "A" });
  await assert.rejects(new Client(url).join("relay", { appId: "someone-else", lobby: n.lobby, C0: 0, C1: 2 }));
  await a.room.leave(true);
});

test("a room name is used once", async () => {
  const n = names();
  const a = await enter(new Client(url), "create", { ...n, nickName: "A" });
  await assert.rejects(new Client(url).create("relay", { appId: "pelmora", ...n, lobby: n.lobby + "x", C0: 0, C1: 2 }));
  await a.room.leave(true);
});

test("room properties over the cap are refused, within it they reach everyone", async () => {
  const { a, b } = await pair();
  a.room.send(Msg.SetRoomProperties, { changes: [["Big", [Kind.Bytes, new Uint8Array(100 * 1024)]]] });
  a.room.send(Msg.SetRoomProperties, { changes: [["Small", [Kind.Int, 3]]] });
  for (let i = 0; i < 100 && !(b.got[Msg.RoomProperties] || []).length; i++) await sleep(20);
  const seen = (b.got[Msg.RoomProperties] || []).map((m) => m.changes[0][0]);
  assert.deepStrictEqual(seen, ["Small"]);
  assert.deepStrictEqual((a.got[Msg.RoomProperties] || []).map((m) => m.changes[0][0]), ["Small"], "the setter hears it too");
  await a.room.leave(true);
  await b.room.leave(true);
});

test("unknown kinds and malformed calls are ignored; the room goes on", async () => {
  const { a, b } = await pair();
  a.room.send(99, { what: "unknown" });
  a.room.send(Msg.Rpc, { view: 1, method: "NoParameter" });
  a.room.send(Msg.Rpc, { view: 1, method: "BadKind", target: 0, param: [Kind.Byte, 300] });
  a.room.send(Msg.Rpc, { view: 1, method: "ChatMessage", target: 0, param: [Kind.Text, "3"] });
  for (let i = 0; i < 100 && !(b.got[Msg.RpcOut] || []).length; i++) await sleep(20);
  assert.deepStrictEqual((b.got[Msg.RpcOut] || []).map((m) => m.method), ["ChatMessage"]);
  await a.room.leave(true);
  await b.room.leave(true);
});

test("a flood is cut at the rate limit and a client that keeps flooding is sent away", async () => {
  const { a, b } = await pair();
  let leftWith = 0;
  a.room.onLeave((code) => (leftWith = code));
  for (let i = 0; i < 1500; i++) a.room.send(Msg.Rpc, { view: 1, method: "ChatMessage", target: 0, param: [Kind.Text, String(i)] });
  for (let i = 0; i < 150 && leftWith === 0; i++) await sleep(20);
  const delivered = (b.got[Msg.RpcOut] || []).length;
  assert.ok(delivered >= 200 && delivered <= 320, `delivered ${delivered}`);
  assert.strictEqual(leftWith, 4004);
  await b.room.leave(true);
});

async function until(cond, ms = 3000) {
  for (let t = 0; t < ms && !cond(); t += 20) await sleep(20);
  return cond();
}

test("a dropped player keeps its place for the time-to-live: a rejoin gets the buffered calls in order, then the place ends", async () => {
  const { a, b } = await pair();
  for (const g of ["g0", "g1"]) a.room.send(Msg.Rpc, { view: 1, method: "GroupInfo", target: 1, param: [Kind.Text, g] });
  assert.ok(await until(() => (b.got[Msg.RpcOut] || []).length === 2));
  const token = b.room.reconnectionToken;
  await b.room.leave(false); // a drop, not a leave
  assert.ok(await until(() => (a.got[Msg.PlayerLeft] || []).length === 1));
  assert.deepStrictEqual(a.got[Msg.PlayerLeft][0], { actor: 2, inactive: true });
  const back = await enter(new Client(url), "reconnect", { token });
  assert.ok(await until(() => (back.got[Msg.RpcOut] || []).length === 2));
  assert.deepStrictEqual(back.got[Msg.RpcOut].map((m) => m.param[1]), ["g0", "g1"]);
  assert.strictEqual(back.got[Msg.Welcome][0].actor, 2, "the same player");
  assert.ok(await until(() => (a.got[Msg.PlayerEntered] || []).some((m) => m.player.actor === 2)));
  await back.room.leave(false);
  assert.ok(await until(() => (a.got[Msg.PlayerLeft] || []).some((m) => m.actor === 2 && !m.inactive), 4000), "unlisted after the time-to-live");
  await a.room.leave(true);
});

test("the master passes to the other player when the master drops", async () => {
  const { a, b } = await pair();
  await a.room.leave(false);
  assert.ok(await until(() => (b.got[Msg.Master] || []).length === 1));
  assert.strictEqual(b.got[Msg.Master][0].actor, 2);
  await b.room.leave(true);
});
