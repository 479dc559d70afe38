#pragma once

#include <functional>

class TMainForm;
class TfrmDbTree;

// Runs the main window's Menu Editor command; Act works on the open editor,
// which then closes with OK when Act returns true, else with Cancel. False
// when the editor never opened.
bool RunMenuEditor(TMainForm& Form, const std::function<bool(TfrmDbTree&)>& Act);
