// riridivu - piece-rate and hourly wage program
#include "gzlr2.h"
