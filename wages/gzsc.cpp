// riridivu - piece-rate and hourly wage program
#include "gzsc.h"
