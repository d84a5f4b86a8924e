// riridivu - piece-rate and hourly wage program
#include "gxcopy.h"
