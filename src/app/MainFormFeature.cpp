/*
 * Reaches the window by dynamic cast; null when this is no TMainForm.
 */
#include "app/MainFormFeature.h"

#include "app/MainForm.h"

TMainForm* MainFormFeature::form()
{
    return dynamic_cast<TMainForm*>(this);
}

const TMainForm* MainFormFeature::form() const
{
    return dynamic_cast<const TMainForm*>(this);
}
