'use strict';
// Writing a generated file. Its content goes whole into a temporary file
// beside it, under a fresh name, created only where nothing stands yet and
// never through a symbolic link, and then takes the file's name. A link
// planted at the file's name is replaced, not followed; one planted at any
// name a temporary may take stops nothing and receives nothing.
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');

const { O_WRONLY, O_CREAT, O_EXCL, O_NOFOLLOW } = fs.constants;
const NewFileOnly = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW;

// ".<name>.<random>.vexlon-tmp": hidden beside the file it becomes.
function temporaryName(target) {
  const random = crypto.randomBytes(8).toString('hex');
  return path.join(path.dirname(target), `.${path.basename(target)}.${random}.vexlon-tmp`);
}

// Creates a fresh temporary beside target; its name and descriptor.
function createTemporary(target) {
  for (let attempt = 1; ; attempt++) {
    const name = temporaryName(target);
    try {
      return { name, fd: fs.openSync(name, NewFileOnly, 0o666) };
    } catch (e) {
      // Taken by chance (or by someone): another name; anything else is final.
      if (e.code !== 'EEXIST' || attempt >= 16) throw e;
    }
  }
}

// Writes data (a string, as UTF-8, or a Buffer) as the whole content of target.
function writeWhole(target, data) {
  const temporary = createTemporary(target);
  let open = true;
  try {
    fs.writeFileSync(temporary.fd, data);
    open = false;
    fs.closeSync(temporary.fd);
    fs.renameSync(temporary.name, target);
  } catch (e) {
    if (open) fs.closeSync(temporary.fd);
    try {
      fs.unlinkSync(temporary.name);
    } catch (ignored) {
      // already gone
    }
    throw e;
  }
}

module.exports = { writeWhole };
