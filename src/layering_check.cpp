// A program that links one layer with only the layers below it: every
// symbol the layer uses must come from itself or from them.
int main() { return 0; }
