#include "app/app.h"

int main(int argc, char** argv) { return bg::RunApp(argc, argv); }
