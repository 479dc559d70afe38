// The node-side passes of a generation in one process: LESS compiles,
// script and stylesheet bundles, script minification and right-to-left
// copies, through the modules' own APIs with the options their command lines
// would use, so each file comes out as the command line would write it.
//
// node vexlon-assets.js <results.json>
// Jobs come on standard input, one JSON object a line, and each starts as
// its line arrives, so a run can hand over work before it knows all of it:
//   {kind: "less", source, output, includePath, compress}
//   {kind: "uglifyjs", inputs: [...], output, mangle}
//   {kind: "uglifycss", inputs: [...], output}
//   {kind: "flip", input, output}
//   {kind: "warm", modules: [...]}   loads the modules now, so that jobs to
//                                    come find them loaded
// When the input ends, results.json gets one {ok, lines} per job, in order;
// lines is what the tool would have said. The exit code is 0 whenever the
// results were written. Outputs are written as the generation engine writes
// its files: whole, never through a symbolic link.
'use strict';

const fs = require('fs');
const path = require('path');
const readline = require('readline');
const { writeWhole } = require('./vexlon/files');

const KeptComments = /^!|@license/;

function lines(text) {
  return String(text).split(/\r?\n/).filter((line) => line.trim() !== '');
}

async function less(job) {
  const lessModule = require('less');
  let data = fs.readFileSync(job.source, 'utf8').replace(/^\uFEFF/, '');
  const paths = [path.dirname(job.source)];
  if (job.includePath) paths.push(path.resolve(job.includePath));
  const options = Object.assign({}, lessModule.options, {
    paths: paths,
    filename: job.source,
    compress: Boolean(job.compress),
  });
  try {
    const result = await lessModule.render(data, options);
    fs.mkdirSync(path.dirname(job.output), { recursive: true });
    writeWhole(job.output, result.css);
    return { ok: true, lines: [] };
  } catch (error) {
    return { ok: false, lines: lines(error.toString ? error.toString({}) : error) };
  }
}

function uglifyjs(job) {
  const UglifyJS = require('uglify-js');
  const files = {};
  for (const input of job.inputs) files[input] = fs.readFileSync(input, 'utf8');
  const result = UglifyJS.minify(files, {
    compress: false,
    mangle: Boolean(job.mangle),
    output: { comments: KeptComments },
  });
  if (result.error) {
    const error = result.error;
    const where = error.filename ? `Parse error at ${error.filename}:${error.line},${error.col}` : '';
    return { ok: false, lines: (where ? [where] : []).concat(lines(error.message)) };
  }
  writeWhole(job.output, result.code);
  return { ok: true, lines: [] };
}

function uglifycss(job) {
  const { defaultOptions, processFiles } = require('uglifycss');
  writeWhole(job.output, processFiles(job.inputs, Object.assign({}, defaultOptions)));
  return { ok: true, lines: [] };
}

function flip(job) {
  const flipCss = require('css-flip');
  const css = fs.existsSync(job.input) ? [flipCss(fs.readFileSync(job.input, 'utf8'), { compress: undefined })] : [];
  writeWhole(job.output, css.join('\n'));
  return { ok: true, lines: [] };
}

function warm(job) {
  for (const name of job.modules) require(name);
  return { ok: true, lines: [] };
}

const kinds = { less, uglifyjs, uglifycss, flip, warm };

async function run(line) {
  try {
    const job = JSON.parse(line);
    const kind = kinds[job.kind];
    if (!kind) return { ok: false, lines: [`unknown job ${job.kind}`] };
    return await kind(job);
  } catch (error) {
    return { ok: false, lines: lines(error && error.message ? error.message : error) };
  }
}

function main() {
  const [resultsFile] = process.argv.slice(2);
  const results = [];
  const input = readline.createInterface({ input: process.stdin, crlfDelay: Infinity });
  input.on('line', (line) => {
    if (line.trim() !== '') results.push(run(line));
  });
  input.on('close', () => {
    Promise.all(results)
      .then((answers) => fs.writeFileSync(resultsFile, JSON.stringify(answers)))
      .catch((error) => {
        console.error(error && error.stack ? error.stack : error);
        process.exitCode = 1;
      });
  });
}

main();
