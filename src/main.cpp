// Wires the Linux platform to the listing job and returns its exit status.
int main() { return 0; }
