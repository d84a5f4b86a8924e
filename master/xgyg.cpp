// riridivu - piece-rate and hourly wage program
#include "xgyg.h"
