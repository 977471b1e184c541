// The program's entry: the one application object, then the window layer's start.
#include "app/kestrane_app.h"

CKestraneApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
