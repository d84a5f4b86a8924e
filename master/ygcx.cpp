// riridivu - piece-rate and hourly wage program
#include "ygcx.h"
