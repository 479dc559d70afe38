// The workspace tests' scratch databases serve the database view tests too.
#include "workspace/ScratchDatabase.cpp"
