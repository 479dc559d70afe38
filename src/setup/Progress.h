#pragma once

// The setup library, libprogress.so: what an installer calls once after
// copying the program into its install folder, and once before removing it.
// The install folder is the folder this library lies in.
//
// The project model is linked into the program, so nothing needs
// registering. What Install does instead is make the install tree safe to
// run from: no file or folder in it may be changed by anyone but its owner,
// because the program runs node and reads templates, locales, languages and
// extensions from it. What a user changes at run time goes to that user's
// own data folder.

extern "C" {

// Checks that the program "vexlon" is in the install folder, takes write
// permission away from group and others on everything in the tree (links
// are left alone), and lets everyone read and run "vexlon" and a shipped
// "node/node". Later steps run also when an earlier one failed.
void Install();

// Nothing is registered, so nothing is undone; user data is never touched.
void Uninstall();

// What went wrong in the last Install or Uninstall, one line per failure;
// the empty text when it succeeded. Valid until the next call.
const char* ProgressLastError();
}
