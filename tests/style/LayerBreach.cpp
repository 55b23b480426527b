// Compiled by the Layers.ABreachDoesNotCompile test only, which expects it
// not to compile: the model library does not link the window's library, so
// a header of the window is not to be found from here.
#include "app/Main.h"
#include "model/ListFile.h"
