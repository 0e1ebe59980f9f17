#include "b/two.h"

  #  include "c/three.h"
#include "a/one.h"
