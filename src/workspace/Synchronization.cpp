#include "workspace/Synchronization.h"

#include "app/MainForm.h"

void Synchronization::setupSynchronization()
{
}
