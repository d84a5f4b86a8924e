// riridivu - piece-rate and hourly wage program
#include "drjzgx.h"
