#pragma once

class TMainForm;

// Base of every feature the main window is made of. TMainForm inherits from
// all features; a feature reaches the window (and through it the others) with
// form(), never by copying their logic. A feature owns its controls, state and
// handlers and builds its controls in a setup...() the window calls.
class MainFormFeature
{
public:
    virtual ~MainFormFeature() = default;

protected:
    TMainForm* form();
    const TMainForm* form() const;
};
