// The upgrade launcher's entry point.
int main() { return 0; }
