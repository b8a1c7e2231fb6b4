// The relay's messages inside the room service's room data: numeric message kinds and msgpack bodies.
// A typed value is a pair [kind, value] so that a byte stays a byte and a float a float on every
// client; a table is an ordered list of [key, typed value] pairs. Shared by the room and the test bot.
"use strict";

const { Packr } = require("@colyseus/msgpackr");

const Kind = { Null: 0, Bool: 1, Byte: 2, Int: 3, Long: 4, Float: 5, Double: 6, Text: 7, Bytes: 8 };

// Client -> room: 0..19; room -> client: 20..39.
const Msg = {
  Hello: 0,
  SetRoomProperties: 1,
  SetPlayerProperties: 2,
  SetRoomFlags: 3,
  Rpc: 4,
  RemoveOwnBuffered: 5,
  Welcome: 20,
  PlayerEntered: 21,
  PlayerLeft: 22,
  RoomProperties: 23,
  PlayerProperties: 24,
  Master: 25,
  RoomFlags: 26,
  RpcOut: 27,
  Time: 28,
};

const packr = new Packr({ useRecords: false });
const started = process.hrtime.bigint();

// The service's clock: milliseconds since the process started, monotonic.
function serverMs() {
  return Number((process.hrtime.bigint() - started) / 1000000n) + 5000;
}

function isTypedValue(v) {
  if (!Array.isArray(v) || v.length !== 2 || !Number.isInteger(v[0])) return false;
  const [k, x] = v;
  switch (k) {
    case Kind.Null: return x === null || x === undefined;
    case Kind.Bool: return typeof x === "boolean";
    case Kind.Byte: return Number.isInteger(x) && x >= 0 && x <= 255;
    case Kind.Int: return Number.isInteger(x) && x >= -2147483648 && x <= 2147483647;
    case Kind.Long: return (typeof x === "number" && Number.isInteger(x)) || typeof x === "bigint";
    case Kind.Float:
    case Kind.Double: return typeof x === "number";
    case Kind.Text: return typeof x === "string";
    case Kind.Bytes: return x instanceof Uint8Array;
    default: return false;
  }
}

function isTable(t) {
  return Array.isArray(t) && t.length <= 256 &&
    t.every((e) => Array.isArray(e) && e.length === 2 && typeof e[0] === "string" && e[0].length <= 64 && isTypedValue(e[1]));
}

function tableSize(t) {
  return packr.pack(t).length;
}

// Keys in first-set order; a set key keeps its place; a null value removes the key.
function mergeTable(base, changes) {
  const out = base.map((e) => [e[0], e[1]]);
  for (const [key, value] of changes) {
    const at = out.findIndex((e) => e[0] === key);
    if (value[0] === Kind.Null) {
      if (at >= 0) out.splice(at, 1);
    } else if (at >= 0) {
      out[at] = [key, value];
    } else {
      out.push([key, value]);
    }
  }
  return out;
}

module.exports = { Kind, Msg, isTypedValue, isTable, tableSize, mergeTable, serverMs, packr };
