// riridivu - piece-rate and hourly wage program
#include "sgxg.h"
