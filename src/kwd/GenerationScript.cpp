#include "kwd/GenerationScript.h"

#include "kwd/ProjectFile.h"

namespace {

const char* const Script = R"JS('use strict';
// Written by the project object model; reads job.json beside it.
const fs = require('fs');
const path = require('path');

const job = JSON.parse(fs.readFileSync(path.join(__dirname, 'job.json'), 'utf8'));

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
      top.children.push({ value: tag[2] });
    }
  }
  if (stack.length !== 1) throw new Error('unclosed {{#' + stack[stack.length - 1].kind + '}}');
  return root.children;
}

function lookup(scopes, name) {
  for (const scope of scopes)
    if (scope && Object.prototype.hasOwnProperty.call(scope, name)) return scope[name];
  return '';
}

function truthy(value) {
  return value === true || (typeof value === 'number' && value !== 0) || (typeof value === 'string' && value !== '');
}

function render(nodes, scopes, object) {
  let out = '';
  for (const node of nodes) {
    if (node.text !== undefined) {
      out += node.text;
    } else if (node.value !== undefined) {
      const value = lookup(scopes, node.value);
      out += value === null || value === undefined ? '' : String(value);
    } else if (node.kind === 'fields') {
      for (const field of (object && object.fields) || []) out += render(node.children, [field, ...scopes], object);
    } else if (node.kind === 'if') {
      if (truthy(lookup(scopes, node.name))) out += render(node.children, scopes, object);
    } else if (node.kind === 'unless') {
      if (!truthy(lookup(scopes, node.name))) out += render(node.children, scopes, object);
    } else {
      throw new Error('unknown block {{#' + node.kind + '}}');
    }
  }
  return out;
}

function writeFile(target, text) {
  fs.mkdirSync(path.dirname(target), { recursive: true });
  const temporary = target + '.vexlon-tmp';
  fs.writeFileSync(temporary, text);
  fs.renameSync(temporary, target);
}

function recordWritten(written) {
  const logFile = path.join(job.projectFolder, 'Vexlon.log');
  const lines = fs.existsSync(logFile) ? fs.readFileSync(logFile, 'utf8').split(/\r?\n/).filter((l) => l.trim()) : [];
  for (const file of written) if (!lines.includes(file)) lines.push(file);
  writeFile(logFile, lines.join('\n') + '\n');
}

const objects = new Map(job.objects.map((o) => [o.TableName, o]));
const written = [];
let failed = 0;
job.files.forEach((file, index) => {
  const object = file.object ? objects.get(file.object) : null;
  const templatePath = path.join(job.templateFolder, file.template);
  const percent = Math.round(((index + 1) * 100) / job.files.length);
  if (!fs.existsSync(templatePath)) {
    console.log(`\x1b[32m${percent}%\x1b[0m ${file.fileName} skipped: the template package has no ${file.template}`);
    return;
  }
  try {
    const fileValues = { FileName: file.fileName, NoHeaderFooter: file.noHeaderFooter };
    const scopes = [object, fileValues, job.project, job.database, job.settings];
    writeFile(file.outputPath, render(parse(fs.readFileSync(templatePath, 'utf8')), scopes, object));
    written.push(file.outputPath);
    console.log(`\x1b[32m${percent}%\x1b[0m ${file.fileName}`);
  } catch (e) {
    failed++;
    console.log(`Error: ${file.fileName}: ${e.message}`);
  }
});
if (job.projectFolder) recordWritten(written);
console.log(failed ? `Generation finished with ${failed} failed file(s).` : `Generation completed: ${written.length} file(s).`);
process.exitCode = failed ? 1 : 0;
)JS";

} // namespace

QString TGenerationScript::text()
{
    return QString::fromUtf8(Script);
}

QString TGenerationScript::write(const QString& folder, const QByteArray& jobJson, QString& error)
{
    const QString script = folder + QStringLiteral("/generate.js");
    if (!TProjectFile::writeAtomically(folder + QStringLiteral("/job.json"), jobJson, error)
        || !TProjectFile::writeAtomically(script, text().toUtf8(), error))
        return QString();
    return script;
}
