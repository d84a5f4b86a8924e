// riridivu - piece-rate and hourly wage program
#include "xghhts.h"
