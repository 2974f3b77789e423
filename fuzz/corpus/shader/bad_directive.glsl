// @blend sideways
void main() {}
