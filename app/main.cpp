// The program's entry: the one application object, then the window layer's start.
#include <csignal>

#include "app/kestrane_app.h"

CKestraneApp theApp;

int main(int argc, char** argv) {
  // Past a file-size limit a write fails with its error, so a save reports it and keeps the old
  // files, instead of the process ending with its temporary files left behind.
  std::signal(SIGXFSZ, SIG_IGN);
  return AfxWinMain(argc, argv);
}
