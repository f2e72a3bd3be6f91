// Placeholder: the developer diff tool lands with the engine.
int main() { return 0; }
