#pragma once
  #  include "top/top.h"
// #include "mid/mid.h" (a comment is no include)
