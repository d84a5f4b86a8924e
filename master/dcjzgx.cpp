// riridivu - piece-rate and hourly wage program
#include "dcjzgx.h"
