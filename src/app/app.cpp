#include "app/app.h"

#include <cstdio>

namespace bg {

int RunApp(int, char**) {
  std::puts("busgame");
  return 0;
}

}  // namespace bg
