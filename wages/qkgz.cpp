// riridivu - piece-rate and hourly wage program
#include "qkgz.h"
