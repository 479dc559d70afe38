// The node-side passes of a generation in one process: LESS compiles,
// script and stylesheet bundles, script minification and right-to-left
// copies, through the modules' own APIs with the options their command lines
// would use, so each file comes out as the command line would write it.
//
// node vexlon-assets.js <jobs.json> <results.json>
// jobs.json: [{kind: "less", source, output, includePath, compress}
//             {kind: "uglifyjs", inputs: [...], output, mangle}
//             {kind: "uglifycss", inputs: [...], output}
//             {kind: "flip", input, output}]
// results.json: one {ok, lines} per job, in order; lines is what the tool
// would have said. The exit code is 0 whenever the results were written.
'use strict';

const fs = require('fs');
const path = require('path');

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
    fs.writeFileSync(job.output, result.css, 'utf8');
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
  fs.writeFileSync(job.output, result.code);
  return { ok: true, lines: [] };
}

function uglifycss(job) {
  const { defaultOptions, processFiles } = require('uglifycss');
  fs.writeFileSync(job.output, processFiles(job.inputs, Object.assign({}, defaultOptions)));
  return { ok: true, lines: [] };
}

function flip(job) {
  const flipCss = require('css-flip');
  const css = fs.existsSync(job.input) ? [flipCss(fs.readFileSync(job.input, 'utf8'), { compress: undefined })] : [];
  fs.writeFileSync(job.output, css.join('\n'));
  return { ok: true, lines: [] };
}

const kinds = { less, uglifyjs, uglifycss, flip };

async function run(job) {
  try {
    const kind = kinds[job.kind];
    if (!kind) return { ok: false, lines: [`unknown job ${job.kind}`] };
    return await kind(job);
  } catch (error) {
    return { ok: false, lines: lines(error && error.message ? error.message : error) };
  }
}

async function main() {
  const [jobsFile, resultsFile] = process.argv.slice(2);
  const jobs = JSON.parse(fs.readFileSync(jobsFile, 'utf8'));
  const results = await Promise.all(jobs.map(run));
  fs.writeFileSync(resultsFile, JSON.stringify(results));
}

main().catch((error) => {
  console.error(error && error.stack ? error.stack : error);
  process.exitCode = 1;
});
