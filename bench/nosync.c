/* Preloaded into the installer by install_bench.sh: syncs return at once,
   so the run without them shows what syncing the journal costs. */
int fdatasync(int fd) {
  (void)fd;
  return 0;
}

int fsync(int fd) {
  (void)fd;
  return 0;
}
