// device_folder_run FOLDER [WORDS...]: the program as it runs, with its
// printer and serial ports in FOLDER instead of /dev, so that the benchmark
// can stand a pseudo-terminal in for a printer (FOLDER/lp0) and time the
// listing that reaches it. The words after FOLDER are the program's words.
#include "run_on_linux.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  return tav::RunOnLinux(argv[1], argc - 1, argv + 1);
}
