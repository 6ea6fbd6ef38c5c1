// The workbook template filler's entry point.
#ifdef _WIN32
int wmain() { return 0; }
#else
int main() { return 0; }
#endif
