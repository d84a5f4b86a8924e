// riridivu - piece-rate and hourly wage program
#include "xghh.h"
