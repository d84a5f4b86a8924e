// riridivu - piece-rate and hourly wage program
#include "sgkgxcx.h"
