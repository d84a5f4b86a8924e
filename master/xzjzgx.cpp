// riridivu - piece-rate and hourly wage program
#include "xzjzgx.h"
