// The relay's match room: up to `maxPlayers` players (two for a match) who share ordered, typed room
// and player properties and send calls to each other, to the others only or buffered (kept in the room
// and replayed to whoever joins or rejoins later). Players are numbered (actors) in join order, and the
// master is the active player who joined first. A player who drops keeps its place, listed as inactive,
// for the room's player time-to-live (at most 60 s) and may reconnect into it; a room with no active
// player ends at once. Every second the room sends the server clock. Messages are checked: the app id
// at the join, the shape of every message, size caps on properties and calls, and a rate limit per
// client. Not responsible for matchmaking (the room service does that through its filter).
"use strict";

const { Room } = require("@colyseus/core");
const { Packr } = require("@colyseus/msgpackr");
const { Kind, Msg, isTypedValue, isTable, tableSize, mergeTable, serverMs } = require("./relay_protocol");

const packr = new Packr({ useRecords: false });

const config = {
  appIds: (process.env.RELAY_APP_IDS || "pelmora").split(","),
  // Tests shorten the time a dropped player keeps its place (RELAY_TTL_SCALE=0.05: 60 s becomes 3 s).
  ttlScale: Number(process.env.RELAY_TTL_SCALE || "1") || 1,
  maxTtlMs: 60000,
  // A welcome carries the room's properties and the other players' (never the player's own), so with
  // two players it stays under the clients' 256 KiB message cap.
  maxRoomPropertiesBytes: 96 * 1024,
  maxPlayerPropertiesBytes: 130 * 1024,
  maxCallBytes: 4 * 1024,
  maxBufferedPerPlayer: 64,
  maxPlayers: 16,
  ratePerSecond: 60,
  rateBurst: 240,
  heartbeatMs: 1000,
};

const names = new Set(); // room names in use in this process

class RelayRoom extends Room {
  async onCreate(options) {
    checkAppId(options);
    const name = String(options.roomName || "");
    if (!/^[A-Za-z0-9_\-]{1,64}$/.test(name)) throw new Error("invalid room name");
    // Room names are unique across the service (the presence is shared by every process).
    if (names.has(name) || (await this.presence.smembers("relay:names")).includes(name)) throw new Error("room name in use");
    names.add(name);
    await this.presence.sadd("relay:names", name);
    this.relayName = name;
    this.lobby = String(options.lobby || "");
    const maxPlayers = clampInt(options.maxPlayers, 1, config.maxPlayers, 2);
    this.maxClients = maxPlayers;
    this.playerTtlMs = Math.round(clampInt(options.playerTtlMs, 0, config.maxTtlMs, 0) * config.ttlScale);
    this.emptyRoomTtlMs = clampInt(options.emptyRoomTtlMs, 0, config.maxTtlMs, 0);
    this.publishUserId = options.publishUserId === true;
    this.isOpen = options.isOpen !== false;
    this.isVisible = options.isVisible !== false;
    const initial = isTable(options.initialProperties) ? options.initialProperties : [];
    if (tableSize(initial) > config.maxRoomPropertiesBytes) throw new Error("room properties too large");
    this.properties = mergeTable([], initial);
    this.players = new Map(); // sessionId -> active player
    this.dropped = new Map(); // actor -> player who dropped and keeps its place
    this.nextActor = 1;
    this.master = 0;
    this.buffered = [];
    this.creatorSession = null;
    this.autoDispose = true;
    if (!this.isOpen) this.lock();
    if (!this.isVisible) this.setPrivate(true);
    this.setMetadata({ name, lobby: this.lobby });

    this.onMessage(Msg.Hello, (client, m) => this.hello(client, m));
    this.onMessage(Msg.SetRoomProperties, (client, m) => this.guard(client, m, (p) => this.setRoomProperties(p, m)));
    this.onMessage(Msg.SetPlayerProperties, (client, m) => this.guard(client, m, (p) => this.setPlayerProperties(p, m)));
    this.onMessage(Msg.SetRoomFlags, (client, m) => this.guard(client, m, () => this.setRoomFlags(m)));
    this.onMessage(Msg.Rpc, (client, m) => this.guard(client, m, (p) => this.rpc(client, p, m)));
    this.onMessage(Msg.RemoveOwnBuffered, (client, m) => this.guard(client, m, (p) => this.removeBuffered(p.actor)));
    // Kinds this room does not know are ignored.
    this.onMessage("*", () => {});
    this.clock.setInterval(() => this.broadcast(Msg.Time, { t: serverMs() }), config.heartbeatMs);
  }

  async onDispose() {
    names.delete(this.relayName);
    await this.presence.srem("relay:names", this.relayName);
  }

  onJoin(client, options) {
    checkAppId(options);
    // The creator is the player whose options named this room (a join-or-create names its own too).
    if (this.creatorSession === null && options.roomName === this.relayName) this.creatorSession = client.sessionId;
    // The player is announced once its hello (with its properties) arrives.
    client.userData = {
      player: null,
      pending: { userId: String(options.userId || "").slice(0, 64), nickName: String(options.nickName || "").slice(0, 64) },
      tokens: config.rateBurst,
      refill: Date.now(),
      dropped: 0,
    };
  }

  hello(client, m) {
    const data = client.userData;
    if (!data || !data.pending) return;
    if (!this.allowed(client)) return;
    const props = m && isTable(m.properties) ? m.properties : [];
    if (tableSize(props) > config.maxPlayerPropertiesBytes) {
      client.leave(4003);
      return;
    }
    const player = {
      actor: this.nextActor++,
      userId: data.pending.userId,
      nickName: data.pending.nickName,
      properties: mergeTable([], props),
      inactive: false,
      sessionId: client.sessionId,
    };
    data.pending = null;
    data.player = player;
    this.players.set(client.sessionId, player);
    if (!this.activeMaster()) this.master = player.actor;
    client.send(Msg.Welcome, {
      created: client.sessionId === this.creatorSession,
      actor: player.actor,
      room: this.snapshot(player.actor),
      t: serverMs(),
    });
    this.toOthers(client, Msg.PlayerEntered, (to) => ({ player: this.visible(player, to) }));
  }

  async onLeave(client, consented) {
    const player = client.userData && client.userData.player;
    if (!player) return;
    if (!consented && this.playerTtlMs > 0) {
      player.inactive = true;
      this.players.delete(client.sessionId);
      this.dropped.set(player.actor, player);
      this.departed(player, true);
      try {
        const back = await this.allowReconnection(client, this.playerTtlMs / 1000);
        this.dropped.delete(player.actor);
        player.inactive = false;
        player.sessionId = back.sessionId;
        back.userData = { player, pending: null, tokens: config.rateBurst, refill: Date.now(), dropped: 0 };
        this.players.set(back.sessionId, player);
        if (!this.activeMaster()) this.setMaster(player.actor);
        back.send(Msg.Welcome, { created: false, actor: player.actor, room: this.snapshot(player.actor), t: serverMs() });
        for (const b of this.buffered) back.send(Msg.RpcOut, b);
        this.toOthers(back, Msg.PlayerEntered, (to) => ({ player: this.visible(player, to) }));
      } catch (e) {
        this.dropped.delete(player.actor);
        this.unlist(player);
      }
      return;
    }
    this.players.delete(client.sessionId);
    this.unlist(player, true);
  }

  // --- the players ---
  unlist(player, departing = false) {
    this.removeBuffered(player.actor);
    if (departing) this.departed(player, false);
    else this.broadcast(Msg.PlayerLeft, { actor: player.actor, inactive: false });
  }

  departed(player, inactive) {
    this.broadcastActive(Msg.PlayerLeft, { actor: player.actor, inactive });
    if (this.master === player.actor) {
      const next = this.activePlayers()[0];
      if (next) this.setMaster(next.actor);
    }
    // A room with no active player ends at once (empty-room time-to-live 0).
    if (this.activePlayers().length === 0 && this.emptyRoomTtlMs === 0) {
      this.clock.setTimeout(() => {
        if (this.activePlayers().length === 0) this.disconnect();
      }, 0);
    }
  }

  activePlayers() {
    return [...this.players.values()].filter((p) => !p.inactive).sort((a, b) => a.actor - b.actor);
  }

  activeMaster() {
    return this.activePlayers().some((p) => p.actor === this.master);
  }

  setMaster(actor) {
    this.master = actor;
    this.broadcastActive(Msg.Master, { actor });
  }

  listed() {
    // Active players and players who dropped and may still return, by actor.
    return [...this.players.values(), ...this.dropped.values()].sort((a, b) => a.actor - b.actor);
  }

  visible(player, toActor, ownPropertiesToo = true) {
    return {
      actor: player.actor,
      userId: this.publishUserId || player.actor === toActor ? player.userId : "",
      nickName: player.nickName,
      properties: ownPropertiesToo || player.actor !== toActor ? player.properties : [],
      inactive: player.inactive,
    };
  }

  snapshot(forActor) {
    return {
      name: this.relayName,
      isOpen: this.isOpen,
      isVisible: this.isVisible,
      maxPlayers: this.maxClients,
      master: this.master,
      properties: this.properties,
      // The player's own properties are left out: it holds them already.
      players: this.listed().map((p) => this.visible(p, forActor, false)),
    };
  }

  broadcastActive(type, message) {
    for (const c of this.clients) if (c.userData && c.userData.player) c.send(type, message);
  }

  toOthers(client, type, make) {
    for (const c of this.clients)
      if (c !== client && c.userData && c.userData.player) c.send(type, make(c.userData.player.actor));
  }

  // --- messages ---
  allowed(client) {
    const d = client.userData;
    const now = Date.now();
    d.tokens = Math.min(config.rateBurst, d.tokens + ((now - d.refill) / 1000) * config.ratePerSecond);
    d.refill = now;
    if (d.tokens < 1) {
      // Over the rate: the message is dropped; a client that keeps flooding is sent away.
      if (++d.dropped > config.rateBurst * 4) client.leave(4004);
      return false;
    }
    d.tokens -= 1;
    return true;
  }

  guard(client, m, act) {
    const player = client.userData && client.userData.player;
    if (!player || !m || typeof m !== "object") return;
    if (!this.allowed(client)) return;
    act(player);
  }

  setRoomProperties(player, m) {
    if (!isTable(m.changes)) return;
    const merged = mergeTable(this.properties, m.changes);
    if (tableSize(merged) > config.maxRoomPropertiesBytes) return;
    this.properties = merged;
    this.broadcastActive(Msg.RoomProperties, { changes: m.changes });
  }

  setPlayerProperties(player, m) {
    if (!isTable(m.changes)) return;
    const merged = mergeTable(player.properties, m.changes);
    if (tableSize(merged) > config.maxPlayerPropertiesBytes) return;
    player.properties = merged;
    this.broadcastActive(Msg.PlayerProperties, { actor: player.actor, changes: m.changes });
  }

  setRoomFlags(m) {
    this.isOpen = m.isOpen !== false;
    this.isVisible = m.isVisible !== false;
    if (this.isOpen) this.unlock();
    else this.lock();
    this.setPrivate(!this.isVisible);
    this.broadcastActive(Msg.RoomFlags, { isOpen: this.isOpen, isVisible: this.isVisible });
  }

  rpc(client, player, m) {
    if (!Number.isInteger(m.view) || typeof m.method !== "string" || !isTypedValue(m.param)) return;
    if (m.method.length > 64 || packr.pack(m.param).length + m.method.length > config.maxCallBytes) return;
    const call = { sender: player.actor, view: m.view, method: m.method, param: m.param };
    if (m.target === 1) {
      const own = this.buffered.filter((b) => b.sender === player.actor).length;
      if (own < config.maxBufferedPerPlayer) this.buffered.push(call);
    }
    this.toOthers(client, Msg.RpcOut, () => call);
  }

  removeBuffered(actor) {
    this.buffered = this.buffered.filter((b) => b.sender !== actor);
  }
}

function checkAppId(options) {
  if (!options || !config.appIds.includes(String(options.appId))) throw new Error("unknown app id");
}

function clampInt(v, lo, hi, fallback) {
  const n = Number(v);
  if (!Number.isFinite(n)) return fallback;
  return Math.max(lo, Math.min(hi, Math.trunc(n)));
}

module.exports = { RelayRoom, config, names, Kind };
