/* Processor check: runs before any constructor. Filled in with its own change;
   until then it accepts every processor. */
void quorvel_cpu_check_placeholder(void) {}
