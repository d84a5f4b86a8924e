// riridivu - piece-rate and hourly wage program
#include "jzgxcx.h"
