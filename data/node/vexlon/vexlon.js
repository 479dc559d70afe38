'use strict';
// Vexlon's generation engine. The program writes a job (JSON) and a one-line
// script that calls generate() with its path; this module reads the job,
// deletes it (it holds the connection values), fills every file's template
// from the template package and writes the results into the project folder.
//
// Template syntax:
//   {{Name}}                  a value, as it stands
//   {{filter Name}}           a value through a filter: html, cs (inside a C#
//                             "..." literal), json (inside a JSON string),
//                             ident (a C# identifier), bool (C# true or
//                             false), int (a whole number, 0 when none)
//   {{#fields}}...{{/fields}} once per field of the file's object
//   {{#objects}}...{{/objects}} once per object marked for generation
//   {{#each Name}}...{{/each}} once per item of the list Name
//   {{#if Name}}...{{/if}}    when the value is true, non-zero or non-empty
//   {{#unless Name}}...{{/unless}}
// Names are looked up in the field (inside a fields block), the object, the
// file (FileName, NoHeaderFooter), the project, the site connection (Provider,
// ConnectionString), the database and the project's named settings, in that
// order. Derived values (names.js): Namespace (project); ClassName, FolderName,
// SqlName, SelectList, ListFieldCount, ListUrl, HomeUrl and the other pages'
// <Id>Url and <Id>Page (object); PropertyName, SqlName, ListIndex (field); and
// those of the job's relationships and menu items.
const fs = require('fs');
const path = require('path');
const names = require('./names');
const { writeWhole } = require('./files');
const { describe } = require('./pagevalues');

// What a C# "..." literal cannot hold as it stands.
const CsSpecial = /[\\"\u0000-\u001f\u0085\u2028\u2029]/;

const Filters = {
  html: (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;').replace(/'/g, '&#39;').replace(/@/g, '&#64;')
    .replace(/\{/g, '&#123;').replace(/\}/g, '&#125;')
    .replace(/[\u0085\u2028\u2029]/g, (c) => '&#' + c.charCodeAt(0) + ';'),
  cs: (text) => !CsSpecial.test(text) ? text : text.replace(/[\\"]/g, '\\$&').replace(/\r/g, '\\r')
    .replace(/\n/g, '\\n').replace(/\t/g, '\\t')
    .replace(/[\u0000-\u001f\u0085\u2028\u2029]/g, (c) => '\\u' + c.charCodeAt(0).toString(16).padStart(4, '0')),
  json: (text) => JSON.stringify(text).slice(1, -1),
  ident: (text) => names.identifier(text),
  bool: (text) => (text === 'true' || (text !== '' && text !== 'false' && Number(text) !== 0) ? 'true' : 'false'),
  int: (text) => String(Number.isFinite(parseInt(text, 10)) ? parseInt(text, 10) : 0),
};

function parse(text) {
  const root = { children: [] };
  const stack = [root];
  for (const token of text.split(/(\{\{[#\/]?[^{}]*\}\})/)) {
    const tag = /^\{\{([#\/]?)\s*([^{}]*?)\s*\}\}$/.exec(token);
    const top = stack[stack.length - 1];
    if (!tag) {
      if (token) top.children.push({ text: token });
    } else if (tag[1] === '#') {
      const [kind, name] = tag[2].split(/\s+/);
      const block = { kind, name: name || '', children: [] };
      top.children.push(block);
      stack.push(block);
    } else if (tag[1] === '/') {
      if (stack.length === 1 || top.kind !== tag[2]) throw new Error('unbalanced {{/' + tag[2] + '}}');
      stack.pop();
    } else {
      const words = tag[2].split(/\s+/);
      if (words.length > 2 || (words.length === 2 && !Object.prototype.hasOwnProperty.call(Filters, words[0])))
        throw new Error('unknown filter in {{' + tag[2] + '}}');
      top.children.push(words.length === 2 ? { value: words[1], filter: Filters[words[0]] } : { value: words[0] });
    }
  }
  if (stack.length !== 1) throw new Error('unclosed {{#' + stack[stack.length - 1].kind + '}}');
  return root.children;
}

// Prototypes holding a kind's default values (see expandDefaults): a value
// found through one counts as the object's own.
const defaultSets = new Set();

function lookup(scopes, name) {
  for (const scope of scopes) {
    if (!scope) continue;
    if (Object.prototype.hasOwnProperty.call(scope, name)) return scope[name];
    if (defaultSets.has(Object.getPrototypeOf(scope)) && name in scope) return scope[name];
  }
  return '';
}

function truthy(value) {
  return value === true || (typeof value === 'number' && value !== 0) || (typeof value === 'string' && value !== '');
}

function render(nodes, scopes, context) {
  let out = '';
  for (const node of nodes) {
    if (node.text !== undefined) {
      out += node.text;
    } else if (node.value !== undefined) {
      const value = lookup(scopes, node.value);
      const text = value === null || value === undefined ? '' : String(value);
      out += node.filter ? node.filter(text) : text;
    } else if (node.kind === 'fields') {
      for (const field of (context.object && context.object.fields) || [])
        out += render(node.children, [field, ...scopes], context);
    } else if (node.kind === 'objects') {
      for (const object of context.generated)
        out += render(node.children, [object, ...scopes], { ...context, object });
    } else if (node.kind === 'each') {
      const items = lookup(scopes, node.name);
      for (const item of Array.isArray(items) ? items : []) out += render(node.children, [item, ...scopes], context);
    } else if (node.kind === 'if') {
      if (truthy(lookup(scopes, node.name))) out += render(node.children, scopes, context);
    } else if (node.kind === 'unless') {
      if (!truthy(lookup(scopes, node.name))) out += render(node.children, scopes, context);
    } else {
      throw new Error('unknown block {{#' + node.kind + '}}');
    }
  }
  return out;
}

// The real path of `target`: symbolic links resolved in the part that exists,
// the rest (folders and files not written yet) appended as named.
function realPath(target) {
  const missing = [];
  let existing = path.resolve(target);
  for (;;) {
    try {
      return path.join(fs.realpathSync(existing), ...missing.reverse());
    } catch (e) {
      const parent = path.dirname(existing);
      if (e.code !== 'ENOENT' || parent === existing) throw e;
      missing.push(path.basename(existing));
      existing = parent;
    }
  }
}

const isBelow = (relative) =>
  relative !== '' && relative !== '..' && !relative.startsWith('..' + path.sep) && !path.isAbsolute(relative);

// Whether writing `target` writes below `folder`, symbolic links followed as
// the write would follow them. `realFolders` (one run's cache) keeps each
// folder's real path: thousands of files share a few folders.
function isInside(folder, target, realFolders = new Map()) {
  // A folder's real path, and whether it existed: files in a folder this run
  // made are this run's own and cannot be links.
  const realOf = (name) => {
    if (!realFolders.has(name)) {
      let entry = null;
      try {
        entry = { real: realPath(name), existed: fs.existsSync(name) };
      } catch (e) {
        // unreadable: nothing is inside it
      }
      realFolders.set(name, entry);
    }
    return realFolders.get(name);
  };
  const base = realOf(path.resolve(folder));
  const resolved = path.resolve(target);
  const parent = realOf(path.dirname(resolved));
  if (base === null || parent === null) return false;
  // The file itself may be a link: only one that exists can lead elsewhere.
  let real = path.join(parent.real, path.basename(resolved));
  if (parent.existed) {
    try {
      if (fs.lstatSync(real).isSymbolicLink()) real = realPath(real);
    } catch (e) {
      if (e.code !== 'ENOENT') return false;
    }
  }
  return isBelow(path.relative(base.real, real));
}

// Folders already made in this run (a large project writes thousands of files
// into a few folders each), true for those that were not there before.
const madeFolders = new Map();

// Writes through a temporary file (files.js); a file that already holds the
// text is left alone, so a build after regenerating recompiles only what changed.
function writeFile(target, text) {
  const folder = path.dirname(target);
  if (!madeFolders.has(folder)) {
    const fresh = !fs.existsSync(folder);
    if (fresh) fs.mkdirSync(folder, { recursive: true });
    madeFolders.set(folder, fresh);
  }
  try {
    if (!madeFolders.get(folder) && fs.readFileSync(target, 'utf8') === text) return;
  } catch (e) {
    // not there yet, or unreadable: written below
  }
  writeWhole(target, text);
}

// Adds the files written to the project folder's generation log, once each,
// so that clearing the folder later removes exactly what generations wrote.
function recordWritten(projectFolder, written) {
  const logFile = path.join(projectFolder, 'Vexlon.log');
  const lines = fs.existsSync(logFile) ? fs.readFileSync(logFile, 'utf8').split(/\r?\n/).filter((l) => l.trim()) : [];
  const listed = new Set(lines);
  for (const file of written) if (!listed.has(file)) lines.push(file), listed.add(file);
  writeFile(logFile, lines.join('\n') + '\n');
}

// The job lists only the values that differ from their defaults, and the
// defaults once per kind: every object gets its whole set back.
function expandDefaults(job) {
  const defaults = job.defaults || {};
  // Thousands of fields share one set of defaults: each object holds its own
  // values and reaches the defaults through its prototype.
  const sets = new Map();
  const defaultsOf = (kind) => {
    if (!sets.has(kind)) {
      const set = Object.assign(Object.create(null), defaults[kind] || {});
      defaultSets.add(set);
      sets.set(kind, set);
    }
    return sets.get(kind);
  };
  const fill = (values, kind) => Object.assign(Object.create(defaultsOf(kind)), values || {});
  job.project = fill(job.project, 'project');
  if (job.database) job.database = fill(job.database, 'database');
  job.objects = (job.objects || []).map((o) => {
    const object = fill(o, 'table');
    object.fields = (o.fields || []).map((f) => fill(f, 'field'));
    return object;
  });
}

// Reads the job (and deletes it), writes its files; the number of files that
// failed. Progress and failures go to the console, one line each.
function generate(jobFile, log = console.log) {
  madeFolders.clear();
  defaultSets.clear();
  const realFolders = new Map();
  const job = JSON.parse(fs.readFileSync(jobFile, 'utf8'));
  fs.unlinkSync(jobFile);
  expandDefaults(job);
  job.site = job.site || {};
  names.derive(job);
  describe(job);
  const objects = new Map(job.objects.map((o) => [o.TableName, o]));
  const generated = job.objects.filter((o) => o.TableGen);
  const written = [];
  let failed = 0;
  // Each template is read and parsed once; null when the package lacks it.
  const templates = new Map();
  const templateAt = (templatePath) => {
    if (!templates.has(templatePath))
      templates.set(templatePath, fs.existsSync(templatePath) ? parse(fs.readFileSync(templatePath, 'utf8')) : null);
    return templates.get(templatePath);
  };
  job.files.forEach((file, index) => {
    const object = file.object ? objects.get(file.object) : null;
    const templatePath = path.join(job.templateFolder, file.template);
    const percent = Math.round(((index + 1) * 100) / job.files.length);
    if (!isInside(job.projectFolder, file.outputPath, realFolders)) {
      failed++;
      log(`Error: ${file.fileName}: ${file.outputPath} lies outside the project folder.`);
      return;
    }
    let template;
    try {
      template = templateAt(templatePath);
    } catch (e) {
      failed++;
      log(`Error: ${file.fileName}: ${e.message}`);
      return;
    }
    if (!template) {
      log(`\x1b[32m${percent}%\x1b[0m ${file.fileName} skipped: the template package has no ${file.template}`);
      return;
    }
    try {
      const fileValues = { FileName: file.fileName, NoHeaderFooter: file.noHeaderFooter };
      const scopes = [object, fileValues, job.project, job.site, job.database, job.settings];
      const text = render(template, scopes, { object, generated });
      writeFile(file.outputPath, text);
      written.push(file.outputPath);
      log(`\x1b[32m${percent}%\x1b[0m ${file.fileName}`);
    } catch (e) {
      failed++;
      log(`Error: ${file.fileName}: ${e.message}`);
    }
  });
  if (job.projectFolder) recordWritten(job.projectFolder, written);
  log(failed ? `Generation finished with ${failed} failed file(s).` : `Generation completed: ${written.length} file(s).`);
  return failed;
}

// The entry of the written script: exit code 1 when a file failed.
function run(jobFile) {
  try {
    process.exitCode = generate(jobFile) ? 1 : 0;
  } catch (e) {
    console.log(`Error: ${e.message}`);
    process.exitCode = 1;
  }
}

module.exports = { generate, run, parse, render, identifier: names.identifier, isInside };
