// A second, independent client of the room service for the tests: the service's own JavaScript client
// (colyseus.js) plays the other player of a match against our C++ client.
//   node bot.js create|join URL LOBBY ROOM_NAME
// It creates the room (or finds it through the lobby filter), publishes typed player properties,
// checks the C++ player's properties, sends a buffered call and a room property, waits for the C++
// player's two calls, leaves for good and prints "bot: ok" (exit 0); anything else exits 1.
"use strict";

const { Client } = require("colyseus.js");
const { Kind, Msg } = require("./relay_protocol");

const [role, url, lobby, roomName] = process.argv.slice(2);
const fail = (why) => {
  console.log("bot: FAILED " + why);
  process.exit(1);
};
setTimeout(() => fail("timed out"), 45000).unref();

const props = [
  ["UserRank", [Kind.Int, 9]],
  ["UserLeauge", [Kind.Int, 2]],
  ["UserName", [Kind.Text, "Botty"]],
  ["UserNickName", [Kind.Text, "Botty"]],
  ["PlayerDP", [Kind.Bytes, new Uint8Array([137, 80, 78, 71])]],
];

function checkCpp(player) {
  const get = (k) => (player.properties.find((e) => e[0] === k) || [])[1];
  const rank = get("UserRank");
  const dp = get("PlayerDP");
  if (!rank || rank[0] !== Kind.Int || rank[1] !== 4) fail("UserRank of the C++ player: " + JSON.stringify(rank));
  if (!dp || dp[0] !== Kind.Bytes || Buffer.from(dp[1]).toString("hex") !== "010203fa") fail("PlayerDP of the C++ player");
}

async function main() {
  const client = new Client(url);
  const base = { appId: "pelmora", lobby, nickName: "Bot", userId: "bot-" + process.pid };
  let room;
  if (role === "create") {
    room = await client.create("relay", {
      ...base,
      roomName,
      C0: 0,
      C1: 2,
      maxPlayers: 2,
      playerTtlMs: 60000,
      emptyRoomTtlMs: 0,
      publishUserId: true,
      lobbyProperties: ["C0", "C1"],
      initialProperties: [["C0", [Kind.Int, 0]], ["C1", [Kind.Byte, 2]]],
    });
  } else {
    for (let i = 0; i < 300 && !room; i++) {
      try {
        room = await client.join("relay", { ...base, C0: 0, C1: 2 });
      } catch (e) {
        await new Promise((r) => setTimeout(r, 100));
      }
    }
    if (!room) fail("no room found");
  }
  let myActor = 0;
  let cppSeen = false;
  const calls = [];
  const exchange = () => {
    room.send(Msg.Rpc, { view: 1, method: "GroupInfo", target: 1, param: [Kind.Text, "1,2;True;0"] });
    room.send(Msg.SetRoomProperties, { changes: [["StartTime", [Kind.Double, 1234.5]]] });
  };
  room.onMessage(Msg.Welcome, (m) => {
    myActor = m.actor;
    const cpp = m.room.players.find((p) => p.nickName === "Cpp");
    if (cpp) {
      checkCpp(cpp);
      cppSeen = true;
      exchange();
    }
  });
  room.onMessage(Msg.PlayerEntered, (m) => {
    if (m.player.nickName !== "Cpp") return;
    checkCpp(m.player);
    cppSeen = true;
    exchange();
  });
  room.onMessage(Msg.RpcOut, (m) => {
    if (m.sender === myActor) fail("a call of its own came back");
    calls.push(m.method + ":" + m.param[1]);
    if (calls.includes("GMBInfo:0;1;True;100;12") && calls.includes("ChatMessage:7")) {
      if (!cppSeen) fail("calls before the player");
      room.leave(true).then(() => {
        console.log("bot: ok");
        process.exit(0);
      });
    }
  });
  for (const k of [Msg.PlayerLeft, Msg.RoomProperties, Msg.PlayerProperties, Msg.Master, Msg.RoomFlags, Msg.Time]) room.onMessage(k, () => {});
  room.send(Msg.Hello, { properties: props });
}

main().catch((e) => fail(e && e.message ? e.message : String(e)));
