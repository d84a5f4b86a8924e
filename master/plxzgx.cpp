// riridivu - piece-rate and hourly wage program
#include "plxzgx.h"
