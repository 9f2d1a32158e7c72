// Runs the web build headless under node with one host file copied into its own file system
// first (the build reads only its packed data and its memory file system):
//   node --no-experimental-fetch bench/web/run_in_node.cjs SITE HOST_FILE PATH_INSIDE ARGS...
// The site's script is evaluated as a plain script, as a page would, so that the Module object
// made here (its arguments and the copy before main) is the one it takes.
const { readFileSync } = require('node:fs');
const { join, resolve } = require('node:path');
const vm = require('node:vm');

const [siteArg, hostFile, inside, ...args] = process.argv.slice(2);
if (!siteArg || !hostFile || !inside) {
  console.error('usage: run_in_node.cjs SITE HOST_FILE PATH_INSIDE ARGS...');
  process.exit(2);
}
const site = resolve(siteArg);
const script = join(site, 'trackshot.js');
const body = readFileSync(hostFile);
globalThis.require = require;
globalThis.__dirname = site;
globalThis.__filename = script;
globalThis.Module = {
  arguments: args,
  preRun: [() => globalThis.Module.FS.writeFile(inside, body)],
};
process.chdir(site);
vm.runInThisContext(readFileSync(script, 'utf8'), { filename: script });
