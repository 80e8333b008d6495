/* The floor for a whole run of word_sort: a static C program that writes the finished report
   with a single write and exits. bench/startup_instructions.sh compares against it. */
#include <unistd.h>

static const char report[] =
    "Babe\ncrazed\ndrive\nDrive\ndrive_crazed\nDrive_crazed\nhey\nHey\nMe\n\nBackwards:\n\n"
    "Me\nHey\nhey\nDrive_crazed\ndrive_crazed\nDrive\ndrive\ncrazed\nBabe\n";

int main(void) {
  return write(1, report, sizeof report - 1) == (ssize_t)(sizeof report - 1) ? 0 : 1;
}
