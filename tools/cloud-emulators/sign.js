#!/usr/bin/env node
// Signs a table of requests with the official JavaScript signer (@smithy/signature-v4), for the tests
// that compare our signer with it. Reads a JSON array of cases on stdin:
//   { method, hostname, path, query: {name: value}, headers: {name: value}, body, region, service,
//     time (Unix seconds), credentials: {accessKeyId, secretAccessKey, sessionToken}, uriEscapePath,
//     presignExpires (seconds; present for the query form, signed with "UNSIGNED-PAYLOAD") }
// and writes a JSON array: { headers } (the signed request's headers) or { query } (the presigned query).
'use strict';
const { SignatureV4 } = require('@smithy/signature-v4');
const { Sha256 } = require('@aws-crypto/sha256-js');

async function signOne(c) {
  const signer = new SignatureV4({
    service: c.service,
    region: c.region,
    sha256: Sha256,
    credentials: c.credentials,
    uriEscapePath: c.uriEscapePath !== false,
    applyChecksum: false,
  });
  const request = {
    method: c.method,
    protocol: 'https:',
    hostname: c.hostname,
    path: c.path,
    query: c.query || {},
    headers: c.headers || {},
    body: c.body === undefined ? undefined : c.body,
  };
  const signingDate = new Date(c.time * 1000);
  if (c.presignExpires !== undefined) {
    // As object storage's presigned addresses: the payload is not signed ("UNSIGNED-PAYLOAD"), and that
    // marker is neither a signed header nor a query pair.
    request.headers['x-amz-content-sha256'] = 'UNSIGNED-PAYLOAD';
    const marker = new Set(['x-amz-content-sha256']);
    const signed = await signer.presign(request, {
      signingDate, expiresIn: c.presignExpires, unsignableHeaders: marker, unhoistableHeaders: marker,
    });
    return { query: signed.query };
  }
  const signed = await signer.sign(request, { signingDate });
  return { headers: signed.headers };
}

let input = '';
process.stdin.on('data', (d) => (input += d));
process.stdin.on('end', async () => {
  try {
    const cases = JSON.parse(input);
    const out = [];
    for (const c of cases) out.push(await signOne(c));
    process.stdout.write(JSON.stringify(out));
  } catch (e) {
    process.stderr.write(String(e && e.stack ? e.stack : e));
    process.exit(1);
  }
});
