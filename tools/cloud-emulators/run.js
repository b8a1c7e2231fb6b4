#!/usr/bin/env node
// Starts the local cloud on loopback, on free ports, in this one process:
//   - dynalite (the key-value database) with the game's five tables,
//   - s3rver (object storage, virtual-hosted buckets, signatures checked against the issued keys),
//   - our stand-in for the identity service and the maker's time and token server, once per mode:
//     normal, error (every answer is an error), slow (answers after a delay), hang (never answers),
//     short (credentials that expire two seconds after they are issued).
//   The maker's stand-in also answers the server-time GET of erasure requests and runs the erasure job
//   on request (POST /jobs/erase-due): the game only records erasure requests, carrying them out is the
//   back end's duty in a deployment.
// Writes <state>/cloud.json (the game's --cloud file for the normal mode) and <state>/endpoints.env
// (shell assignments for the tests), then <state>/ready. Runs until SIGTERM / SIGINT.
//
// Usage: node run.js <state folder>
'use strict';

const fs = require('fs');
const path = require('path');
const http = require('http');
const crypto = require('crypto');
const dynalite = require('dynalite');
const S3rver = require('s3rver');
const AWSAccount = require('s3rver/lib/models/account');
const { SignatureV4 } = require('@smithy/signature-v4');
const { Sha256 } = require('@aws-crypto/sha256-js');

const stateDir = path.resolve(process.argv[2] || '.cloud-state');
fs.mkdirSync(stateDir, { recursive: true });

// Settings of the local cloud. The pools are of the identity service's form, region prefix and UUID.
const settings = {
  identityPoolLive: 'us-west-2:6f0c2a9e-4b1d-4e7a-9c35-0d8e1b7f2a64',
  identityPoolTest: 'eu-west-1:2b7e5d10-8c4f-4a93-b61e-5f2d0c9a7e38',
  proofText: 'pelmora-local-proof-3d81c6f2',
  game: 'pelmora',
  buckets: {
    levelsLive: 'pelmora-levels-live',
    levelsTest: 'pelmora-levels-test',
    spotAdsLive: 'pelmora-spotads-live',
    spotAdsTest: 'pelmora-spotads-test',
    scratch: 'pelmora-scratch',
  },
};

// The five tables: name, key attributes (partition first) and secondary indexes.
const tables = [
  { name: 'Pelmora_UserProfile', keys: [['UniqueId', 'S']], indexes: [{ name: 'FacebookId-index', keys: [['FacebookId', 'S']] }] },
  { name: 'Pelmora_Constants', keys: [['ConstantName', 'S']] },
  { name: 'SupportData', keys: [['Unique_Id', 'S'], ['RegisterDate', 'S']] },
  { name: 'DevicesInfo', keys: [['AdvertiseId', 'S']] },
  { name: 'Personalizedata_DeleteReq_Info', keys: [['Unique_Id', 'S']] },
];

const SLOW_MS = 1500;
const SHORT_LIFE_MS = 2000;
const CREDENTIAL_LIFE_MS = 3600 * 1000;

function listen(server) {
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => resolve(server.address().port));
  });
}

function readBody(req) {
  return new Promise((resolve) => {
    const chunks = [];
    req.on('data', (c) => chunks.push(c));
    req.on('end', () => resolve(Buffer.concat(chunks).toString('utf8')));
  });
}

function sendJson(res, status, body, type) {
  const text = JSON.stringify(body);
  res.writeHead(status, { 'Content-Type': type || 'application/json', 'Content-Length': Buffer.byteLength(text) });
  res.end(text);
}

// Identities issued (id -> pool) and keys issued (access key id -> expiry in ms).
const identities = new Map();
const issuedKeys = new Map();

function issueCredentials(lifeMs) {
  const accessKeyId = 'ASIA' + crypto.randomBytes(8).toString('hex').toUpperCase();
  const secretKey = crypto.randomBytes(20).toString('base64');
  const sessionToken = crypto.randomBytes(48).toString('base64');
  const expires = Date.now() + lifeMs;
  AWSAccount.DUMMY_ACCOUNT.createKeyPair(accessKeyId, secretKey);
  issuedKeys.set(accessKeyId, expires);
  return { AccessKeyId: accessKeyId, SecretKey: secretKey, SessionToken: sessionToken, Expiration: Math.floor(expires / 1000) };
}

// Object storage refuses a key once it has expired.
setInterval(() => {
  const now = Date.now();
  for (const [key, expires] of issuedKeys) {
    if (expires <= now) {
      AWSAccount.DUMMY_ACCOUNT.revokeAccessKey(key);
      issuedKeys.delete(key);
    }
  }
}, 250).unref();

const poolPattern = /^(us|eu|ap|sa|ca|me|af)-[a-z]+-[0-9]:[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/;

async function handleIdentity(req, res, mode) {
  const target = String(req.headers['x-amz-target'] || '');
  let body;
  try {
    body = JSON.parse(await readBody(req));
  } catch (e) {
    return sendJson(res, 400, { __type: 'SerializationException', message: 'body is not JSON' }, 'application/x-amz-json-1.1');
  }
  const type = 'application/x-amz-json-1.1';
  if (target.endsWith('.GetId')) {
    const pool = String(body.IdentityPoolId || '');
    if (!poolPattern.test(pool) || (pool !== settings.identityPoolLive && pool !== settings.identityPoolTest))
      return sendJson(res, 400, { __type: 'ResourceNotFoundException', message: 'identity pool not found' }, type);
    const id = pool.split(':')[0] + ':' + crypto.randomUUID();
    identities.set(id, pool);
    return sendJson(res, 200, { IdentityId: id }, type);
  }
  if (target.endsWith('.GetCredentialsForIdentity')) {
    const id = String(body.IdentityId || '');
    if (!identities.has(id)) return sendJson(res, 400, { __type: 'ResourceNotFoundException', message: 'identity not found' }, type);
    return sendJson(res, 200, { IdentityId: id, Credentials: issueCredentials(mode === 'short' ? SHORT_LIFE_MS : CREDENTIAL_LIFE_MS) }, type);
  }
  return sendJson(res, 400, { __type: 'UnknownOperationException', message: 'unknown operation' }, type);
}

async function handleMaker(req, res, mode) {
  if (req.url.replace(/\?.*/, '') === '/echo') {
    // What arrived, header names as sent: for the tests of the HTTP client.
    const body = await readBody(req);
    return sendJson(res, 200, { method: req.method, url: req.url, rawHeaders: req.rawHeaders, body });
  }
  if (req.url.replace(/\?.*/, '') === '/large') {
    const text = 'x'.repeat(1 << 20);
    res.writeHead(200, { 'Content-Type': 'text/plain', 'Content-Length': text.length });
    return res.end(text);
  }
  if (req.method === 'GET' && req.url.replace(/\?.*/, '').endsWith('/time')) {
    const text = String(Math.floor(Date.now() / 1000));
    res.writeHead(200, { 'Content-Type': 'text/plain', 'Content-Length': text.length });
    return res.end(text);
  }
  if (req.method === 'GET' && req.url.replace(/\?.*/, '') === SERVER_TIME_PATH) {
    // The maker's server clock: the current time in UTC, ISO form with its zone.
    const text = new Date().toISOString().replace(/\.\d+Z$/, 'Z');
    res.writeHead(200, { 'Content-Type': 'text/plain', 'Content-Length': text.length });
    return res.end(text);
  }
  if (req.method === 'POST' && req.url.replace(/\?.*/, '') === '/jobs/erase-due') {
    // The erasure job: what a deployment's back end must run on its own schedule (see eraseDue).
    const body = await readBody(req);
    let now = Date.now();
    try {
      const asked = JSON.parse(body || '{}').now;
      if (asked !== undefined) now = Date.parse(asked);
    } catch (e) {
      return sendJson(res, 400, { error: { status: 'bad request' } });
    }
    if (!Number.isFinite(now)) return sendJson(res, 400, { error: { status: 'bad time' } });
    try {
      return sendJson(res, 200, await eraseDue(now));
    } catch (e) {
      return sendJson(res, 500, { error: { status: String(e && e.message ? e.message : e) } });
    }
  }
  if (req.method === 'POST' && req.url.replace(/\?.*/, '').endsWith('/token')) {
    let body;
    try {
      body = JSON.parse(await readBody(req));
    } catch (e) {
      return sendJson(res, 200, { error: { status: 'bad request' } });
    }
    const time = String(body.key1 || '');
    const proof = crypto.createHash('md5').update(settings.proofText + ',' + time, 'utf8').digest('hex');
    const fresh = /^[0-9]+$/.test(time) && Math.abs(Date.now() / 1000 - Number(time)) < 300;
    if (body.key2 !== proof || !fresh || body.game !== settings.game) return sendJson(res, 200, { error: { status: 'refused' } });
    return sendJson(res, 200, issueCredentials(mode === 'short' ? SHORT_LIFE_MS : CREDENTIAL_LIFE_MS));
  }
  return sendJson(res, 404, { error: { status: 'not found' } });
}

function standIn(mode, hanging) {
  return http.createServer(async (req, res) => {
    if (mode === 'hang') {
      hanging.add(res);
      req.resume();
      res.on('close', () => hanging.delete(res));
      return;
    }
    if (mode === 'error') {
      req.resume();
      return sendJson(res, 500, { __type: 'InternalFailure', message: 'stand-in error mode', error: { status: 'error mode' } });
    }
    if (mode === 'slow') await new Promise((r) => setTimeout(r, SLOW_MS));
    if (req.headers['x-amz-target'] && req.url !== '/echo') return handleIdentity(req, res, mode);
    return handleMaker(req, res, mode);
  });
}

// The path of the maker's server-time endpoint.
const SERVER_TIME_PATH = '/qwgames2/frostwillowgarden/ohr_api/GetServerTime.php';

// One database request, signed with the local set-up keys.
let dynamoPortForJobs = 0;
async function dynamoCall(port, target, body) {
  const signer = new SignatureV4({
    service: 'dynamodb',
    region: 'us-west-2',
    sha256: Sha256,
    credentials: { accessKeyId: 'LOCALSETUP', secretAccessKey: 'local-setup-secret' },
  });
  const text = JSON.stringify(body);
  const signed = await signer.sign({
    method: 'POST', protocol: 'http:', hostname: 'dynamodb.us-west-2.amazonaws.com', path: '/',
    headers: {
      host: 'dynamodb.us-west-2.amazonaws.com',
      'content-type': 'application/x-amz-json-1.0',
      'x-amz-target': 'DynamoDB_20120810.' + target,
    },
    body: text,
  });
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port, method: 'POST', path: '/', headers: signed.headers }, (res) => {
      let out = '';
      res.on('data', (c) => (out += c));
      res.on('end', () => (res.statusCode === 200 ? resolve(JSON.parse(out || '{}')) : reject(new Error(`${target}: ${res.statusCode} ${out}`))));
    });
    req.on('error', reject);
    req.end(text);
  });
}

// The erasure job. For every row of "Personalizedata_DeleteReq_Info" whose "Delete_Time"
// ("yyyy-MM-dd HH:mm:ss", UTC) is at or before `now` (ms): the player's profile row, the player's
// "SupportData" rows and the request row are deleted. A row with an unreadable time is left alone.
// The game only records requests; carrying them out is the back end's duty, and this is the local
// cloud's version of it for the tests.
async function eraseDue(now) {
  const port = dynamoPortForJobs;
  const erased = [];
  let start;
  do {
    const page = await dynamoCall(port, 'Scan', { TableName: 'Personalizedata_DeleteReq_Info', ExclusiveStartKey: start });
    for (const item of page.Items || []) {
      const id = item.Unique_Id && item.Unique_Id.S;
      const when = item.Delete_Time && /^(\d{4})-(\d{2})-(\d{2}) (\d{2}):(\d{2}):(\d{2})$/.exec(item.Delete_Time.S || '');
      if (!id || !when) continue;
      const due = Date.UTC(+when[1], +when[2] - 1, +when[3], +when[4], +when[5], +when[6]);
      if (due > now) continue;
      await dynamoCall(port, 'DeleteItem', { TableName: 'Pelmora_UserProfile', Key: { UniqueId: { S: id } } });
      let supportStart;
      do {
        const rows = await dynamoCall(port, 'Query', {
          TableName: 'SupportData',
          KeyConditionExpression: 'Unique_Id = :id',
          ExpressionAttributeValues: { ':id': { S: id } },
          ExclusiveStartKey: supportStart,
        });
        for (const row of rows.Items || []) {
          await dynamoCall(port, 'DeleteItem', { TableName: 'SupportData', Key: { Unique_Id: row.Unique_Id, RegisterDate: row.RegisterDate } });
        }
        supportStart = rows.LastEvaluatedKey;
      } while (supportStart);
      await dynamoCall(port, 'DeleteItem', { TableName: 'Personalizedata_DeleteReq_Info', Key: { Unique_Id: { S: id } } });
      erased.push(id);
    }
    start = page.LastEvaluatedKey;
  } while (start);
  return { erased };
}

async function createTables(dynamoEndpoint) {
  const signer = new SignatureV4({
    service: 'dynamodb',
    region: 'us-west-2',
    sha256: Sha256,
    credentials: { accessKeyId: 'LOCALSETUP', secretAccessKey: 'local-setup-secret' },
  });
  const port = Number(new URL(dynamoEndpoint).port);
  for (const t of tables) {
    const attrs = new Map();
    const schema = (keys) => keys.map(([name, type], i) => {
      attrs.set(name, type);
      return { AttributeName: name, KeyType: i === 0 ? 'HASH' : 'RANGE' };
    });
    const body = {
      TableName: t.name,
      KeySchema: schema(t.keys),
      ProvisionedThroughput: { ReadCapacityUnits: 5, WriteCapacityUnits: 5 },
    };
    if (t.indexes) {
      body.GlobalSecondaryIndexes = t.indexes.map((ix) => ({
        IndexName: ix.name,
        KeySchema: schema(ix.keys),
        Projection: { ProjectionType: 'ALL' },
        ProvisionedThroughput: { ReadCapacityUnits: 5, WriteCapacityUnits: 5 },
      }));
    }
    body.AttributeDefinitions = [...attrs].map(([AttributeName, AttributeType]) => ({ AttributeName, AttributeType }));
    const text = JSON.stringify(body);
    const signed = await signer.sign({
      method: 'POST', protocol: 'http:', hostname: 'dynamodb.us-west-2.amazonaws.com', path: '/',
      headers: {
        host: 'dynamodb.us-west-2.amazonaws.com',
        'content-type': 'application/x-amz-json-1.0',
        'x-amz-target': 'DynamoDB_20120810.CreateTable',
      },
      body: text,
    });
    await new Promise((resolve, reject) => {
      const req = http.request({ host: '127.0.0.1', port, method: 'POST', path: '/', headers: signed.headers }, (res) => {
        let out = '';
        res.on('data', (c) => (out += c));
        res.on('end', () => (res.statusCode === 200 ? resolve() : reject(new Error(`${t.name}: ${res.statusCode} ${out}`))));
      });
      req.on('error', reject);
      req.end(text);
    });
  }
}

async function main() {
  for (const f of ['ready', 'cloud.json', 'endpoints.env']) fs.rmSync(path.join(stateDir, f), { force: true });
  const s3Dir = path.join(stateDir, 's3');
  fs.rmSync(s3Dir, { recursive: true, force: true });
  fs.mkdirSync(s3Dir, { recursive: true });

  const dynamo = dynalite({ createTableMs: 0, deleteTableMs: 0, updateTableMs: 0 });
  const dynamoPort = await listen(dynamo);

  const s3 = new S3rver({
    port: 0, address: '127.0.0.1', silent: true, directory: s3Dir,
    configureBuckets: Object.values(settings.buckets).map((name) => ({ name })),
  });
  const s3Address = await s3.run();

  const hanging = new Set();
  const modes = ['normal', 'error', 'slow', 'hang', 'short'];
  const standIns = {};
  const ports = {};
  for (const mode of modes) {
    standIns[mode] = standIn(mode, hanging);
    ports[mode] = await listen(standIns[mode]);
  }

  const dynamoEndpoint = `http://127.0.0.1:${dynamoPort}`;
  dynamoPortForJobs = dynamoPort;
  await createTables(dynamoEndpoint);

  const url = (port) => `http://127.0.0.1:${port}`;
  const cloud = {
    identityPoolLive: settings.identityPoolLive,
    identityPoolTest: settings.identityPoolTest,
    endpoints: {
      'cognito-identity': url(ports.normal),
      dynamodb: dynamoEndpoint,
      s3: url(s3Address.port),
    },
    buckets: settings.buckets,
    makerLive: url(ports.normal) + '/',
    makerTest: url(ports.normal) + '/',
    proofText: settings.proofText,
  };
  fs.writeFileSync(path.join(stateDir, 'cloud.json'), JSON.stringify(cloud, null, 2) + '\n');
  const env = [
    `PELMORA_CLOUD_FILE=${path.join(stateDir, 'cloud.json')}`,
    `PELMORA_CLOUD_TOOLS=${__dirname}`,
    ...modes.map((m) => `PELMORA_CLOUD_STANDIN_${m.toUpperCase()}=${url(ports[m])}`),
  ];
  fs.writeFileSync(path.join(stateDir, 'endpoints.env'), env.join('\n') + '\n');
  fs.writeFileSync(path.join(stateDir, 'ready'), String(process.pid) + '\n');

  let closing = false;
  const close = () => {
    if (closing) return;
    closing = true;
    for (const res of hanging) res.destroy();
    for (const server of Object.values(standIns)) server.close();
    Promise.allSettled([s3.close(), new Promise((r) => dynamo.close(r))]).then(() => process.exit(0));
    setTimeout(() => process.exit(0), 2000).unref();
  };
  process.on('SIGTERM', close);
  process.on('SIGINT', close);
}

main().catch((e) => {
  console.error('cloud emulators: ' + (e && e.stack ? e.stack : e));
  process.exit(1);
});
